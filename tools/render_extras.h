// lumetta-render's tools for people who write display content: module
// names, the catalogue, decoding command streams and the command monitor.
#pragma once
#include <string>

// The catalogue, one line per entry, fields separated by tabs: index, name,
// display size, terminal grid, macro number, grey capability, preview file.
std::string ModuleList();

// The listing of a command stream (--decode, --decode-bytes).
std::string DecodeListing(const std::string& bytes);

// Whether the simulator runs the file at `path` when it is opened; if not,
// why ("is a folder", "begins with ESC ...").
bool FileRuns(const std::string& path, std::string& why);
// Whether `path` is a data image (CheckDataImage); if not, why.
bool ImageFileOk(const std::string& path, std::string& why);

// The command monitor for --trace: collecting starts now; TraceWrite puts
// what was collected since into `path` ("-" for standard output), false
// when it cannot be written.
void TraceBegin();
bool TraceWrite(const std::string& path);
