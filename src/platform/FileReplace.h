// Replacing a file's content as a whole: the new bytes go to a temporary beside it, synced,
// then renamed over it, so that a reader or a crash finds the old file or the new one,
// never a part of either; a symbolic link stays a link and its target gets the content.
#pragma once

#include <optional>
#include <string>

// The file that path names once symbolic links are followed: the path itself when it is
// no link (or does not exist), else the link's target, which need not exist yet; nothing
// (error saying why) when the links can't be followed.
std::optional<std::string> FollowLinks(const std::string& path, std::string& error);

// Empty on success, otherwise why the file could not be replaced. The path names no link
// (see FollowLinks). A file whose mode bits make it read-only is not replaced.
std::string ReplaceFile(const std::string& path, const std::string& bytes);
