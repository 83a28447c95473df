/*
 * Compiles command text in the source syntax into interpreter bytes. CompileCommandText splits the
 * text into lines, turns each line into tokens, and joins all tokens into one stream. It then
 * compiles items from that stream until every token is used. A SourceError ends the whole compile
 * with its position and message. CompileCommandSource reads a file and hands its text and path to
 * CompileCommandText.
 */
#include "tools/cmdsource.h"

#include "tools/dataimage.h"
#include "tools/source_syntax.h"

bool CompileCommandText(const std::string& text, const std::string& name, std::vector<uint8_t>& bytes,
                        std::string& error)
{
    // An error returns false, and the bytes compiled before it stay in the vector.
    bytes.clear();
    try {
        // Lines only end tokens: a command may run over several lines.
        std::vector<Token> tokens;
        std::vector<std::string> ls = SourceLines(text);
        for (size_t l = 0; l < ls.size(); l++) {
            std::vector<Token> t = TokenizeLine(ls[l], static_cast<int>(l + 1), name);
            tokens.insert(tokens.end(), t.begin(), t.end());
        }
        // Page files are looked up in this folder, the folder of `name`.
        std::filesystem::path dir = std::filesystem::path(name).parent_path();
        // CompileItem moves i past the tokens it consumes, so the loop has no increment of its
        // own.
        for (size_t i = 0; i < tokens.size();)
            CompileItem(tokens, i, bytes, name, dir);
        return true;
    } catch (const SourceError& e) {
        error = e.where + ": " + e.what;
        return false;
    }
}

bool CompileCommandSource(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    std::string text;
    if (!ReadWholeFile(path, text)) {
        error = path + ": cannot read the source file";
        return false;
    }
    return CompileCommandText(text, path, bytes, error);
}
