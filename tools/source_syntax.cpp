/*
 * Reads the text syntax that both kinds of source share. SourceLines splits a file into lines, and
 * TokenizeLine turns each line into words and quoted strings. CompileItem then takes one item from
 * the token list, appends its bytes to the body and moves the caller's index past every token it
 * used. Any error goes through SourceFail, which throws a SourceError carrying a "file:line"
 * place. A `page` item reads a second text file, relative to `dir`, and lays it out for a terminal
 * grid.
 */
#include "tools/source_syntax.h"

#include <cctype>

#include "kit/cmdlist.h"
#include "tools/dataimage.h"

namespace fs = std::filesystem;

void SourceFail(const std::string& where, const std::string& what)
{
    throw SourceError{where, what};
}

std::string SourceAt(const std::string& file, int line)
{
    return file + ":" + std::to_string(line);
}

long SourceNumber(const std::string& w)
{
    // "0x" alone has no digits after the prefix, so it takes the decimal path and fails there. A
    // leading '-' fails the digit test, so no negative number can be written.
    bool hex = w.size() > 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X');
    std::string digits = hex ? w.substr(2) : w;
    if (digits.empty() || digits.size() > 8)
        return -1;
    for (char c : digits)
        if (!(hex ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c))))
            return -1;
    return std::stol(digits, nullptr, hex ? 16 : 10);
}

std::vector<std::string> SourceLines(const std::string& text)
{
    std::vector<std::string> out;
    size_t pos = 0;
    // A final "\n" adds no empty last line, because the loop ends when pos reaches the size. Empty
    // text gives no lines, and "a\n\nb" gives "a", "", "b".
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string l = text.substr(pos, end - pos);
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        out.push_back(l);
        pos = end + 1;
    }
    return out;
}

namespace {

// The string starting at the quote at l[i]; i ends past the closing quote.
std::string quoted(const std::string& l, size_t& i, const std::string& where)
{
    std::string out;
    for (i++; i < l.size(); i++) {
        unsigned char c = l[i];
        if (c == '"') {
            i++;
            return out;
        }
        // This test runs before escapes are handled, so a raw tab between quotes is rejected and
        // must be written as \t.
        if (c < 0x20 || c > 0x7E)
            SourceFail(where, "only printable ASCII goes between quotes; write other bytes as names or numbers (0x84)");
        if (c != '\\') {
            out += static_cast<char>(c);
            continue;
        }
        // A backslash at the very end of the line leaves the loop and is reported as a missing
        // closing quote.
        if (++i == l.size())
            break;
        switch (l[i]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case '0': out += '\0'; break;
        case 'e': out += '\x1b'; break;
        case 'x': {
            // "\x4A" appends the byte 0x4A. i moves onto the second digit, and the loop's i++ then
            // steps past it.
            long v = i + 2 < l.size() && std::isxdigit(static_cast<unsigned char>(l[i + 1])) &&
                             std::isxdigit(static_cast<unsigned char>(l[i + 2]))
                         ? SourceNumber("0x" + l.substr(i + 1, 2))
                         : -1;
            if (v < 0)
                SourceFail(where, "\\x needs two hex digits");
            out += static_cast<char>(v);
            i += 2;
            break;
        }
        default: SourceFail(where, std::string("unknown escape \\") + l[i]);
        }
    }
    SourceFail(where, "the quoted text has no closing quote");
}

// A page of terminal text for a grid of `cols` x `rows` cells: the file's
// lines, one per row. A full row leaves the cursor at the start of the next
// row by itself; shorter rows end with CR LF. Nothing follows the last row,
// since a line feed there would scroll.
std::string readPage(const fs::path& path, long cols, long rows, const std::string& where)
{
    std::string text;
    if (!ReadWholeFile(path, text))
        SourceFail(where, "cannot read " + path.string());
    std::vector<std::string> ls = SourceLines(text);
    // Trailing blank lines are dropped so they don't count against the grid's rows.
    while (!ls.empty() && ls.back().empty())
        ls.pop_back();
    std::string name = path.string();
    auto failIn = [&](int line, const std::string& what) {
        SourceFail(SourceAt(name, line), what + " (used at " + where + ")");
    };
    // The error points at line rows+1, the first line that falls outside the grid.
    if (static_cast<long>(ls.size()) > rows)
        failIn(static_cast<int>(rows) + 1,
               "the page has " + std::to_string(ls.size()) + " lines; the grid has " + std::to_string(rows) + " rows");
    std::string out;
    for (size_t i = 0; i < ls.size(); i++) {
        int line = static_cast<int>(i + 1);
        for (unsigned char c : ls[i])
            if (c < 0x20 || c > 0x7E)
                failIn(line, "a page holds printable ASCII only");
        if (static_cast<long>(ls[i].size()) > cols)
            failIn(line, "the line has " + std::to_string(ls[i].size()) + " characters; the grid has " +
                             std::to_string(cols) + " columns");
        // With 20 columns, a 20-character row runs straight into the next one, while a 5-character
        // row is followed by CR LF.
        if (i > 0 && static_cast<long>(ls[i - 1].size()) < cols)
            out += "\r\n";
        out += ls[i];
    }
    return out;
}

// A byte given by number or name; -1 when the word is neither.
long byteWord(const std::string& w)
{
    if (long v = SourceNumber(w); v >= 0)
        return v;
    std::string upper = w;
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // A number wins over a name. Otherwise the uppercased word is compared with ByteName for every
    // byte from 0 to 255.
    for (int b = 0; b < 256; b++)
        if (const char* name = ByteName(static_cast<uint8_t>(b)); name && upper == name)
            return b;
    return -1;
}

// "x1=10": a label that documents the value; the label is letters, digits
// and underscores, beginning with a letter.
size_t labelEnd(const std::string& w)
{
    // Returns the position of '='. For "x1=10" that is 2, and the value is "10". "=5" and "1x=5"
    // are not labels, so the whole word goes to byteWord and fails there as an unknown name.
    size_t eq = w.find('=');
    if (eq == std::string::npos || eq == 0 || !std::isalpha(static_cast<unsigned char>(w[0])))
        return std::string::npos;
    for (size_t k = 0; k < eq; k++)
        if (!std::isalnum(static_cast<unsigned char>(w[k])) && w[k] != '_')
            return std::string::npos;
    return eq;
}

} // namespace

std::vector<Token> TokenizeLine(const std::string& l, int line, const std::string& file)
{
    std::vector<Token> out;
    size_t i = 0;
    while (i < l.size()) {
        char c = l[i];
        // Outside quotes, '#' ends the line; inside quotes it is ordinary text. A word stops at a
        // space, a tab, a quote or '#', so ab"cd" gives two tokens.
        if (c == ' ' || c == '\t') {
            i++;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            out.push_back({true, quoted(l, i, SourceAt(file, line)), line});
        } else {
            size_t end = l.find_first_of(" \t\"#", i);
            if (end == std::string::npos)
                end = l.size();
            out.push_back({false, l.substr(i, end - i), line});
            i = end;
        }
    }
    return out;
}

void CompileItem(const std::vector<Token>& tokens, size_t& i, std::vector<uint8_t>& body, const std::string& file,
                 const fs::path& dir)
{
    // The caller must ensure that i < tokens.size().
    const Token& t = tokens[i++];
    std::string where = SourceAt(file, t.line);
    if (t.quoted) {
        body.insert(body.end(), t.text.begin(), t.text.end());
        return;
    }
    // Only a bare word starts a page; a quoted "page" is text.
    if (t.text == "page") {
        // page COLSxROWS FILE
        if (i >= tokens.size())
            SourceFail(where, "missing the page's grid (20x4)");
        const Token& g = tokens[i++];
        size_t x = g.text.find('x');
        // The grid splits at its first 'x', so it must be decimal. "0x14x4" splits into "0" and
        // "14x4", and it fails.
        long cols = x == std::string::npos ? -1 : SourceNumber(g.text.substr(0, x));
        long rows = x == std::string::npos ? -1 : SourceNumber(g.text.substr(x + 1));
        if (g.quoted || cols < 1 || rows < 1 || cols > 255 || rows > 255)
            SourceFail(SourceAt(file, g.line), "a page needs its grid as COLUMNSxROWS (20x4), not '" + g.text + "'");
        if (i >= tokens.size())
            SourceFail(SourceAt(file, g.line), "missing a file name");
        const Token& f = tokens[i++];
        // The file token's quoted flag is not checked, so a quoted name that holds spaces works
        // too.
        std::string text = readPage((dir / f.text).lexically_normal(), cols, rows, SourceAt(file, f.line));
        body.insert(body.end(), text.begin(), text.end());
        return;
    }
    size_t eq = labelEnd(t.text);
    std::string value = eq == std::string::npos ? t.text : t.text.substr(eq + 1);
    long v = byteWord(value);
    // "300" is a number, so it fails here rather than as a name. With a label, as in "x1=300", the
    // message quotes only the value.
    if (v > 255)
        SourceFail(where, "the number " + value + " does not fit in a byte");
    // The message quotes the whole token, label included.
    if (v < 0)
        SourceFail(where, "unknown name '" + t.text + "'");
    body.push_back(static_cast<uint8_t>(v));
}
