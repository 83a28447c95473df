/*
 * Reads, edits and saves an INI-style file kept as its list of lines, so comments, blank lines and
 * order survive a save. Section and key names match without regard to case. find locates both the
 * section and the key for ProfileGet and ProfileSet.
 */
#include "platform/profile.h"

#include <cstdio>
#include <fstream>
#include <strings.h>

namespace {

std::string trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t\r");
    size_t b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

bool same(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// "[name]" -> name; other lines -> nothing.
std::optional<std::string> sectionOf(const std::string& line)
{
    std::string t = trim(line);
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']')
        return trim(t.substr(1, t.size() - 2));
    return std::nullopt;
}

std::optional<std::string> keyOf(const std::string& line)
{
    std::string t = trim(line);
    // Lines starting with ';' are comments; the key is the trimmed text before the first '='.
    size_t eq = t.find('=');
    if (t.empty() || t[0] == ';' || eq == std::string::npos)
        return std::nullopt;
    return trim(t.substr(0, eq));
}

// Index of the key's line within the section, or of the line after the
// section's last key line; -1 when the section is missing.
struct Where {
    long sectionLine = -1;
    long keyLine = -1;
    long insertAt = -1;
};

Where find(const Profile& p, const std::string& section, const std::string& key)
{
    Where w;
    bool inside = false;
    for (size_t i = 0; i < p.lines.size(); i++) {
        if (auto s = sectionOf(p.lines[i])) {
            // A section named more than once is searched in every part: the first matching key
            // line wins, and a new key goes after the last key line of any of its parts.
            inside = same(*s, section);
            if (inside && w.sectionLine < 0) {
                w.sectionLine = static_cast<long>(i);
                w.insertAt = static_cast<long>(i) + 1;
            }
            continue;
        }
        if (!inside)
            continue;
        if (auto k = keyOf(p.lines[i])) {
            if (same(*k, key) && w.keyLine < 0)
                w.keyLine = static_cast<long>(i);
            w.insertAt = static_cast<long>(i) + 1;
        }
    }
    return w;
}

} // namespace

Profile ProfileLoad(const std::string& path)
{
    Profile p;
    std::ifstream f(path, std::ios::binary);
    // A missing or unreadable file gives no lines, which is an empty profile; the CR of a CRLF
    // ending is dropped.
    for (std::string line; std::getline(f, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        p.lines.push_back(line);
    }
    return p;
}

std::optional<std::string> ProfileGet(const Profile& p, const std::string& section, const std::string& key)
{
    Where w = find(p, section, key);
    if (w.keyLine < 0)
        return std::nullopt;
    const std::string& line = p.lines[w.keyLine];
    // Everything after the first '=' is the value: "a = b=c" gives "b=c".
    return trim(line.substr(line.find('=') + 1));
}

void ProfileSet(Profile& p, const std::string& section, const std::string& key, const std::string& value)
{
    Where w = find(p, section, key);
    std::string line = key + "=" + value;
    if (w.keyLine >= 0) {
        // The whole line is rewritten, with the key spelled as passed.
        p.lines[w.keyLine] = line;
    } else if (w.sectionLine >= 0) {
        p.lines.insert(p.lines.begin() + w.insertAt, line);
    } else {
        // A new section goes at the end, set off by one blank line unless the file is empty or
        // already ends in one.
        if (!p.lines.empty() && !trim(p.lines.back()).empty())
            p.lines.push_back("");
        p.lines.push_back("[" + section + "]");
        p.lines.push_back(line);
    }
}

bool ProfileSave(const Profile& p, const std::string& path)
{
    // The profile is written to a side file that is then renamed over path, so a failed write
    // leaves the old file as it was.
    std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        for (const std::string& line : p.lines)
            f << line << "\n";
        f.flush();
        if (!f) {
            std::remove(tmp.c_str());
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}
