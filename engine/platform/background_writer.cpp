#include "engine/platform/background_writer.h"

#include <pthread.h>
#include <sched.h>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/platform/files.h"

namespace engine {
namespace fs = std::filesystem;

// One writer's results and count of writes in flight; guarded by the thread's mutex.
struct BackgroundWriter::Inbox {
  std::vector<WriteResult> results;
  std::size_t read = 0;
  int outstanding = 0;
};

namespace {

std::mutex& HookMutex() {
  static std::mutex mutex;
  return mutex;
}
std::function<void(std::string_view)>& Hook() {
  static std::function<void(std::string_view)> hook;
  return hook;
}

// Lines as a text reader sees them: split at "\n", "\r\n" or "\r", no empty line after a
// final break.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Appends, then keeps only the newest `maxLines` lines. Within the limit the file is only
// appended to; past it, the kept lines are rewritten in place (no flush: a log lost to a crash
// mid-rewrite is fine, a disk flush per line is not).
bool AppendRolled(const fs::path& path, std::string_view text, int maxLines, std::string* error) {
  if (maxLines <= 0) return AppendTextFile(path, text, error);
  std::string all;
  if (FileExists(path)) {
    std::optional<std::string> existing = ReadTextFile(path, error);
    if (!existing) return false;
    all = std::move(*existing);
  }
  all += text;
  const std::vector<std::string_view> lines = SplitLines(all);
  const auto keep = static_cast<std::size_t>(maxLines);
  if (lines.size() <= keep) return AppendTextFile(path, text, error);
  std::string rewritten;
  for (std::size_t i = lines.size() - keep; i < lines.size(); ++i) {
    rewritten += lines[i];
    rewritten += '\n';
  }
  return WriteTextFile(path, rewritten, error);
}

// Appends line by line as far as the size limit, moving the file aside each time it is
// reached, so a batch of lines ends up split exactly as the same lines appended one by one.
bool AppendWithRule(const fs::path& path, std::string_view text, const AppendRule& rule,
                    std::string* error) {
  if (rule.rotateAtBytes == 0 || text.empty())
    return AppendRolled(path, text, rule.maxLines, error);
  std::error_code ec;
  std::uintmax_t size = fs::file_size(path, ec);
  if (ec) size = 0;
  fs::path aside = path;
  aside.replace_filename(path.stem().string() + ".old" + path.extension().string());
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (size >= rule.rotateAtBytes) {
      fs::rename(path, aside, ec);
      if (!ec) size = 0;  // else the lines still go in: an oversized log beats a lost one
    }
    std::size_t end = pos;
    do {
      std::size_t newline = text.find('\n', end);
      std::size_t lineEnd = newline == std::string_view::npos ? text.size() : newline + 1;
      size += lineEnd - end;
      end = lineEnd;
    } while (end < text.size() && size < rule.rotateAtBytes);
    if (!AppendRolled(path, text.substr(pos, end - pos), rule.maxLines, error)) return false;
    pos = end;
  }
  return true;
}

}  // namespace

class BackgroundWriter::Thread {
 public:
  struct Job {
    enum class Kind { Replace, Append };
    Kind kind = Kind::Replace;
    std::string path;
    std::string text;
    AppendRule rule;
    ReplaceFunction write;
    std::shared_ptr<Inbox> inbox;
  };

  static std::shared_ptr<Thread> Acquire() {
    std::lock_guard lock(Guard());
    if (std::shared_ptr<Thread> t = Current().lock()) return t;
    std::shared_ptr<Thread> t(new Thread());
    Current() = t;
    return t;
  }
  static std::shared_ptr<Thread> Existing() {
    std::lock_guard lock(Guard());
    return Current().lock();
  }

  // Writes whatever is still queued, then stops.
  ~Thread() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wanted_.notify_all();
    thread_.join();
  }
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  std::string Replace(const std::shared_ptr<Inbox>& inbox, std::string_view path, std::string text,
                      const ReplaceFunction& write) {
    std::string spare;
    {
      std::lock_guard lock(mutex_);
      Job* waiting = nullptr;
      for (std::size_t i = pending_.size(); i > head_; --i) {
        Job& j = *pending_[i - 1];
        if (j.kind == Job::Kind::Replace && j.inbox == inbox && j.path == path) {
          waiting = &j;
          break;
        }
      }
      if (waiting) {
        spare = std::move(waiting->text);
        waiting->text = std::move(text);
        waiting->write = write;
      } else {
        std::unique_ptr<Job> job = TakeSpare();
        job->kind = Job::Kind::Replace;
        job->path.assign(path);
        spare = std::move(job->text);
        job->text = std::move(text);
        job->write = write;
        Push(std::move(job), inbox);
      }
    }
    wanted_.notify_one();
    spare.clear();
    return spare;
  }

  void Append(const std::shared_ptr<Inbox>& inbox, std::string_view path, std::string_view text,
              const AppendRule& rule) {
    {
      std::lock_guard lock(mutex_);
      if (pending_.size() > head_) {
        Job& last = *pending_.back();
        if (last.kind == Job::Kind::Append && last.inbox == inbox && last.path == path &&
            last.rule == rule) {
          last.text += text;
          return;  // the writer is already due to wake for it
        }
      }
      std::unique_ptr<Job> job = TakeSpare();
      job->kind = Job::Kind::Append;
      job->path.assign(path);
      job->text.assign(text);
      job->rule = rule;
      job->write = nullptr;
      Push(std::move(job), inbox);
    }
    wanted_.notify_one();
  }

  bool Poll(Inbox& inbox, WriteResult& result) {
    std::lock_guard lock(mutex_);
    if (inbox.read == inbox.results.size()) return false;
    result = std::move(inbox.results[inbox.read++]);
    if (inbox.read == inbox.results.size()) {
      inbox.results.clear();
      inbox.read = 0;
    }
    return true;
  }

  void Wait(const Inbox& inbox) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return inbox.outstanding == 0; });
  }
  void WaitAll() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return head_ == pending_.size() && !busy_; });
  }
  int Outstanding(const Inbox& inbox) {
    std::lock_guard lock(mutex_);
    return inbox.outstanding;
  }

 private:
  Thread() : thread_([this] { Loop(); }) {}

  static std::mutex& Guard() {
    static std::mutex guard;
    return guard;
  }
  static std::weak_ptr<Thread>& Current() {
    static std::weak_ptr<Thread> current;
    return current;
  }

  // Both called with the mutex held. Jobs come back to the spare list with their buffers, so
  // a warmed-up queue allocates nothing.
  std::unique_ptr<Job> TakeSpare() {
    if (spare_.empty()) return std::make_unique<Job>();
    std::unique_ptr<Job> job = std::move(spare_.back());
    spare_.pop_back();
    return job;
  }
  void Push(std::unique_ptr<Job> job, const std::shared_ptr<Inbox>& inbox) {
    job->inbox = inbox;
    ++inbox->outstanding;
    pending_.push_back(std::move(job));
  }

  void Loop() {
#ifdef SCHED_BATCH
    // Waking the writer must not push the frame off its core: a batch thread never preempts
    // the thread that woke it.
    sched_param param{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &param);
#endif
    for (;;) {
      std::unique_ptr<Job> job;
      {
        std::unique_lock lock(mutex_);
        wanted_.wait(lock, [&] { return stop_ || head_ < pending_.size(); });
        if (head_ == pending_.size()) return;  // stopping, and nothing left
        job = std::move(pending_[head_++]);
        if (head_ == pending_.size()) {
          pending_.clear();
          head_ = 0;
        } else if (head_ >= 64 && 2 * head_ >= pending_.size()) {
          pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(head_));
          head_ = 0;
        }
        busy_ = true;
      }
      {
        std::lock_guard hook(HookMutex());
        if (Hook()) Hook()(job->path);
      }
      WriteResult result = Run(*job);
      {
        std::lock_guard lock(mutex_);
        Inbox& inbox = *job->inbox;
        inbox.results.push_back(std::move(result));
        --inbox.outstanding;
        job->inbox.reset();
        job->write = nullptr;
        job->text.clear();
        spare_.push_back(std::move(job));
        busy_ = false;
      }
      done_.notify_all();
    }
  }

  static WriteResult Run(const Job& job) {
    WriteResult result;
    try {
      const fs::path path(job.path);
      if (job.kind == Job::Kind::Replace)
        result.ok = job.write ? job.write(path, job.text, &result.error)
                              : WriteTextFileAtomic(path, job.text, &result.error);
      else
        result.ok = AppendWithRule(path, job.text, job.rule, &result.error);
    } catch (const std::exception& e) {
      result.ok = false;
      result.error = e.what();
    } catch (...) {
      result.ok = false;
      result.error = "unknown failure";
    }
    if (!result.ok && result.error.empty()) result.error = "the write failed";
    if (result.ok) result.error.clear();
    return result;
  }

  std::mutex mutex_;
  std::condition_variable wanted_, done_;
  bool stop_ = false;
  bool busy_ = false;
  // Queued jobs from head_ on; the writer takes them one at a time, so a waiting replace can
  // still be swapped for a newer one.
  std::vector<std::unique_ptr<Job>> pending_;
  std::size_t head_ = 0;
  std::vector<std::unique_ptr<Job>> spare_;
  std::thread thread_;  // last: starts once everything above is built
};

BackgroundWriter::BackgroundWriter()
    : thread_(Thread::Acquire()), inbox_(std::make_shared<Inbox>()) {}

BackgroundWriter::~BackgroundWriter() {
  Flush();
}

std::string BackgroundWriter::Replace(std::string_view path, std::string text,
                                      const ReplaceFunction& write) {
  return thread_->Replace(inbox_, path, std::move(text), write);
}

void BackgroundWriter::Append(std::string_view path, std::string_view text,
                              const AppendRule& rule) {
  thread_->Append(inbox_, path, text, rule);
}

bool BackgroundWriter::Poll(WriteResult& result) {
  return thread_->Poll(*inbox_, result);
}

void BackgroundWriter::Flush() {
  thread_->Wait(*inbox_);
}

int BackgroundWriter::Outstanding() const {
  return thread_->Outstanding(*inbox_);
}

void BackgroundWriter::FlushAll() {
  if (std::shared_ptr<Thread> t = Thread::Existing()) t->WaitAll();
}

void BackgroundWriter::SetWriteHookForTesting(std::function<void(std::string_view)> hook) {
  std::lock_guard lock(HookMutex());
  Hook() = std::move(hook);
}

}  // namespace engine
