#pragma once
// The persistent data folder and whole-file text I/O. Every call reports failure with a
// reason in `error`; none of them logs (the debug file writes through here). The data folder
// belongs to the main thread; the file calls may run on any thread (the background writer
// runs them).
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The folder the game keeps its files in. Defaults on first use to the user's data folder
// for the app identity's organisation and product ($XDG_DATA_HOME, else ~/.local/share),
// created if missing; without a home, the identity's fallback under the working folder.
const std::filesystem::path& DataFolder();
// Points the data folder elsewhere (--data-dir, tests) and creates it. False, with a reason,
// if it cannot be created; the folder is left as it was then.
[[nodiscard]] bool SetDataFolder(const std::filesystem::path& folder, std::string* error = nullptr);

// The path of a file directly inside the data folder. Refuses names that are empty, absolute,
// contain a separator, or are "." / "..", so outside text can never point elsewhere.
std::optional<std::filesystem::path> DataFilePath(std::string_view fileName,
                                                  std::string* error = nullptr);

bool FileExists(const std::filesystem::path& path);

// The whole file as bytes. A file larger than `maxBytes` is refused rather than read.
std::optional<std::string> ReadTextFile(const std::filesystem::path& path,
                                        std::string* error = nullptr,
                                        std::size_t maxBytes = 64u << 20);

// Replaces the file as a whole or not at all: the text goes to a temporary file in the same
// folder, is flushed to the disk, then renamed over the target and the folder flushed. A
// crash mid-write leaves the old file intact. The flushes can take a long while on a busy
// disk; the game calls this through the BackgroundWriter, off the main thread.
[[nodiscard]] bool WriteTextFileAtomic(const std::filesystem::path& path, std::string_view text,
                                       std::string* error = nullptr);

// Replaces the file's content in place, without a flush: for files a crash may cost (logs).
[[nodiscard]] bool WriteTextFile(const std::filesystem::path& path, std::string_view text,
                                 std::string* error = nullptr);

// Appends to the file, creating it if missing.
[[nodiscard]] bool AppendTextFile(const std::filesystem::path& path, std::string_view text,
                                  std::string* error = nullptr);

}  // namespace engine
