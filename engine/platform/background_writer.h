#pragma once
// File writes off the main thread, so a frame never waits on the disk. Every BackgroundWriter
// in the process hands its writes to one writer thread, which does them one at a time in the
// order they were queued:
//   - Replace() swaps a whole file through WriteTextFileAtomic (temporary file, flush, rename,
//     folder flush), so a crash at any moment leaves the old file or the new one, never a mix.
//     A replace queued while an older one of the same file, from the same BackgroundWriter,
//     still waits takes that one's place: the newest text wins. A write in progress always
//     finishes.
//   - Append() adds text to the end of a file, optionally rolling it to a number of lines or
//     moving it aside at a size. Appends are never dropped or reordered; appends that wait
//     together are written together, with the same outcome as one by one.
// Results come back as values through Poll(), on the main thread; the writer thread never
// runs the caller's code, except a Replace's own write function. Flush() waits for this
// writer's queued writes and the destructor flushes, so an owner that goes loses nothing it
// queued. The thread starts with the first BackgroundWriter and ends with the last.
// A BackgroundWriter belongs to the main thread. Once warmed up, queueing allocates nothing.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct WriteResult {
  bool ok = true;
  std::string error;  // why not, when !ok
};

// How an append keeps its file in bounds. Lines end at "\n", "\r\n" or "\r".
struct AppendRule {
  // Above 0: after the append the file holds at most this many lines, the oldest dropped
  // first (a trimmed file is rewritten with "\n" line ends).
  int maxLines = 0;
  // Above 0: before a line is appended to a file of at least this many bytes, the file is
  // moved aside to <stem>.old<extension> (replacing an older one) and a new file begins.
  std::uintmax_t rotateAtBytes = 0;

  bool operator==(const AppendRule&) const = default;
};

// A whole-file write as WriteTextFileAtomic does it; runs on the writer thread.
using ReplaceFunction = std::function<bool(const std::filesystem::path& path, std::string_view text,
                                           std::string* error)>;

class BackgroundWriter {
 public:
  BackgroundWriter();
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // Queues `text` to replace the file at `path`, and hands back a spare buffer (empty, with
  // room from an earlier write) so that the caller's next text needs no new allocation.
  // `write` replaces WriteTextFileAtomic for this write (tests use it to fail on purpose).
  [[nodiscard]] std::string Replace(std::string_view path, std::string text,
                                    const ReplaceFunction& write = {});
  // Queues `text` to be appended to the file at `path`, which is created if missing.
  void Append(std::string_view path, std::string_view text, const AppendRule& rule = {});

  // The oldest result not yet taken, one per write done (a replaced or merged write has
  // none of its own). False when there is none.
  bool Poll(WriteResult& result);
  // Waits until every write this writer queued is done; their results then wait for Poll().
  void Flush();
  // Writes queued and not yet done.
  int Outstanding() const;

  // Waits until every write queued by any writer in the process is done (quitting, tests).
  static void FlushAll();

  // Tests: called on the writer thread with the file's path before each write; a test can
  // block in it to hold the writer. An empty function removes it.
  static void SetWriteHookForTesting(std::function<void(std::string_view path)> hook);

 private:
  struct Inbox;
  class Thread;

  std::shared_ptr<Thread> thread_;
  std::shared_ptr<Inbox> inbox_;
};

}  // namespace engine
