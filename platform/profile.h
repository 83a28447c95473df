// A settings file in the classic initialisation-file form: [section] lines
// and key=value lines. Section and key names match without regard to case;
// everything else in the file is kept as it was.
#pragma once
#include <optional>
#include <string>
#include <vector>

struct Profile {
    std::vector<std::string> lines;
};

// A missing or unreadable file gives an empty profile.
Profile ProfileLoad(const std::string& path);
std::optional<std::string> ProfileGet(const Profile& p, const std::string& section, const std::string& key);
// Replaces the key's value where it stands, or adds it at the end of its
// section (adding the section at the end of the file when needed).
void ProfileSet(Profile& p, const std::string& section, const std::string& key, const std::string& value);
// Writes the whole file through a temporary file and a rename, so that a
// crash never leaves half a file. False when it cannot be written.
bool ProfileSave(const Profile& p, const std::string& path);
