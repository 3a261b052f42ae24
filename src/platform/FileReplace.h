// Replacing a file's content as a whole: the new bytes go to a temporary beside it, synced,
// then renamed over it, so that a reader or a crash finds the old file or the new one,
// never a part of either; a symbolic link stays a link and its target gets the content.
#pragma once

#include <functional>
#include <optional>
#include <string>

// The file that path names once symbolic links are followed: the path itself when it is
// no link (or does not exist), else the link's target, which need not exist yet; nothing
// (error saying why) when the links can't be followed.
std::optional<std::string> FollowLinks(const std::string& path, std::string& error);

// Empty on success, otherwise why the file could not be replaced. The path names no link
// (see FollowLinks). A file whose mode bits make it read-only is not replaced.
std::string ReplaceFile(const std::string& path, const std::string& bytes);

// Removes from folder the temporaries ReplaceFile left for the files isFor accepts (by name,
// without the folder) that no running writer can own: those of a process that is gone
// (killed midway through a write), and the plain "<file>.tmp" of earlier versions once it
// is old. Every ReplaceFile does this for its own file; a folder whose files may not be
// written again for long (the player's levels) is swept at start. Links and anything else
// that only carries a temporary's name are left alone.
void SweepLeftTemporaries(const std::string& folder,
                          const std::function<bool(const std::string& file)>& isFor);
