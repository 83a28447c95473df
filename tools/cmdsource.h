// Command sources: a command stream written in the source syntax
// (docs/command-source.md), compiled into the bytes the interpreter reads.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The source in `text`, named `name` in errors ("name:LINE: message"); a
// `page` file is looked up beside `name`. False on an error.
bool CompileCommandText(const std::string& text, const std::string& name, std::vector<uint8_t>& bytes,
                        std::string& error);
// The same for the source file at `path`.
bool CompileCommandSource(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
