// Files of the data directory that the game reads and writes itself (the ad settings, made
// stage records, the analytics log): only regular files, never through a symbolic link, and
// opened without blocking, so a pipe or a device put there can neither hang the game nor
// have it read or write what a link points to. Each refusal comes back as one line of text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace DataFile {
// The whole file, at most `maxBytes` (a longer file is refused). Nothing, with `error`
// empty, when the file does not exist; nothing, with `error` saying why, when it is a link,
// not a regular file, too long or unreadable.
std::optional<std::string> Read(const std::string& path, std::string& error,
                                std::size_t maxBytes = std::size_t{4} << 20);
// Appends `text` (creating the file); false with `error` when the file is a link, not a
// regular file or cannot be written.
bool Append(const std::string& path, const std::string& text, std::string& error);
// Replaces the file whole or not at all: `text` goes to "<path>.tmp", created new (a stale
// regular one is removed first, a link there is refused), synced, then renamed over `path`.
bool Replace(const std::string& path, const std::string& text, std::string& error);
// A directory of the data directory: made when absent; false with `error` when it is a
// link or not a directory. With `create` false, an absent directory is fine too.
bool PlainDirectory(const std::string& dir, std::string& error, bool create);
}  // namespace DataFile
