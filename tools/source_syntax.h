// The syntax that data-image sources and command sources share: lines of
// tokens (words, numbers, quoted text, `#` comments) and the items that
// compile into bytes (docs/command-source.md).
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// What went wrong and where ("file:line"); thrown while reading a source and
// caught where a build gives up.
struct SourceError {
    std::string where;
    std::string what;
};

[[noreturn]] void SourceFail(const std::string& where, const std::string& what);
std::string SourceAt(const std::string& file, int line);

// A number in decimal or with 0x in hex; -1 when the word is none.
long SourceNumber(const std::string& w);

// The text's lines, without their line ends (LF or CR LF).
std::vector<std::string> SourceLines(const std::string& text);

struct Token {
    bool quoted;
    std::string text;   // a quoted string with its escapes resolved
    int line;
};

// The tokens of one line; `file` names it in errors.
std::vector<Token> TokenizeLine(const std::string& l, int line, const std::string& file);

// Compiles the item at tokens[i] (and the tokens it takes) onto `body`:
// a number, a named byte, `label=value`, quoted text or `page`. Files are
// relative to `dir`.
void CompileItem(const std::vector<Token>& tokens, size_t& i, std::vector<uint8_t>& body, const std::string& file,
                 const std::filesystem::path& dir);
