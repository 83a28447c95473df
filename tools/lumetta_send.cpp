// lumetta-send: sends bytes, text, a file name or standard input to a running
// simulator, or asks it for its display size.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/wmsocket.h"
#include "tools/cmdsource.h"
#include "tools/hexbytes.h"

namespace {

// Printed in full with every usage error as well as for --help.
const char usage[] =
    "usage: lumetta-send [--name BASE] [--bytes HEX]... [--text TEXT]... [--source SRC]... [--file PATH]\n"
    "                    [--stdin] [--query-size]\n"
    "Sends to the simulator started as BASE (default lumetta), in the order given:\n"
    "  --bytes HEX    raw bytes as hex pairs, e.g. '1b 44 53' (ESC D S lights every pixel)\n"
    "  --text TEXT    the characters of TEXT as bytes\n"
    "  --source SRC   the bytes of a command source (docs/command-source.md)\n"
    "  --file PATH    a file for the simulator to load, as if opened from its menu\n"
    "  --stdin        everything read from standard input, until its end\n"
    "  --query-size   prints width x 65536 + height (+1 in grey mode); 0 on a text layout\n"
    "Exit status: 0 delivered, 1 no simulator of that name runs, 2 usage error.\n";

// Any usage error exits with 2 before a connection is made, so nothing is sent.
[[noreturn]] void usageError(const std::string& msg)
{
    std::fprintf(stderr, "lumetta-send: %s\n%s", msg.c_str(), usage);
    std::exit(2);
}

// One queued action in command-line order: value holds the bytes for Bytes and the absolute path
// for File, and stays empty for Stdin and Query.
struct Step {
    enum Kind { Bytes, File, Stdin, Query } kind;
    std::string value;
};

// Packs the bytes into records with SendRawBytes, then writes them all to the socket; false when
// writing fails.
bool sendBytes(int fd, const std::string& bytes)
{
    std::vector<WmRecord> records;
    SendRawBytes(records, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return SendWmRecords(fd, records);
}

// Streams standard input in pieces; the simulator holds the writer back
// while its input is full.
bool sendStdin(int fd)
{
    // Reads 64 KiB at a time; each piece becomes its own records and is sent before the next read,
    // so standard input is never held in memory as a whole.
    std::vector<uint8_t> buf(64 * 1024);
    for (;;) {
        ssize_t n = read(STDIN_FILENO, buf.data(), buf.size());
        // A read of 0 is the end of input; a failed read returns false, which main reports like a
        // lost simulator.
        if (n == 0)
            return true;
        if (n < 0)
            return false;
        std::vector<WmRecord> records;
        SendRawBytes(records, buf.data(), static_cast<size_t>(n));
        if (!SendWmRecords(fd, records))
            return false;
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::string name = "lumetta";
    std::vector<Step> steps;
    // Every argument is parsed, checked and, for --source, compiled before connecting, so a bad
    // argument sends nothing at all.
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                usageError(a + " needs a value");
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            std::fputs(usage, stdout);
            return 0;
        } else if (a == "--name") {
            name = value();
            // An empty name or one holding a slash is refused, because a program base name is
            // expected.
            if (name.empty() || name.find('/') != std::string::npos)
                usageError("--name needs a program base name, not '" + name + "'");
        } else if (a == "--bytes") {
            std::string hex = value(), bytes;
            if (!ParseHex(hex, bytes))
                usageError("--bytes needs hex pairs, not '" + hex + "'");
            steps.push_back({Step::Bytes, bytes});
        } else if (a == "--text") {
            // --text sends the argument's characters unchanged, with no escape handling.
            steps.push_back({Step::Bytes, value()});
        } else if (a == "--source") {
            std::vector<uint8_t> bytes;
            std::string err;
            if (!CompileCommandSource(value(), bytes, err)) {
                std::fprintf(stderr, "%s\n", err.c_str());
                // A compile error is treated like any usage error: exit 2 before connecting.
                return 2;
            }
            steps.push_back({Step::Bytes, std::string(bytes.begin(), bytes.end())});
        } else if (a == "--file") {
            // Made absolute so the path does not depend on this tool's working directory; the full
            // path must fit in WmHandOverLength characters.
            std::string path = std::filesystem::absolute(value()).string();
            if (path.size() > WmHandOverLength)
                usageError("the file's full path is longer than " + std::to_string(WmHandOverLength) +
                           " characters");
            steps.push_back({Step::File, path});
        } else if (a == "--stdin") {
            steps.push_back({Step::Stdin, {}});
        } else if (a == "--query-size") {
            steps.push_back({Step::Query, {}});
        } else {
            usageError("unknown argument " + a);
        }
    }
    if (steps.empty())
        usageError("nothing to send");

    // A failed connection means no simulator of that name is running: exit 1.
    int fd = ConnectSocket(InstanceSocketPath(name));
    if (fd < 0) {
        std::fprintf(stderr, "lumetta-send: no simulator named '%s' is running\n", name.c_str());
        return 1;
    }
    bool ok = true;
    // All steps share one connection and run in order; the first failure stops the rest.
    for (const Step& s : steps) {
        if (s.kind == Step::Bytes) {
            ok = sendBytes(fd, s.value);
        } else if (s.kind == Step::File) {
            std::vector<WmRecord> records;
            SendCmdLine(records, s.value);
            ok = SendWmRecords(fd, records);
        } else if (s.kind == Step::Stdin) {
            ok = sendStdin(fd);
        } else {
            uint32_t answer = 0;
            // Sends one size-query record, then waits for a single answer with a limit of 5000. A
            // 128x64 display gives 128 * 65536 + 64 = 8388672.
            ok = SendWmRecords(fd, {{WmSizeQuery, 0, 0}}) && ReadWmAnswer(fd, &answer, 5000);
            if (ok)
                std::printf("%u\n", answer);
        }
        if (!ok)
            break;
    }
    close(fd);
    // Any failure, including a missing answer or a failed read of standard input, is reported as
    // the simulator going away, with status 1.
    if (!ok) {
        std::fprintf(stderr, "lumetta-send: the simulator '%s' went away\n", name.c_str());
        return 1;
    }
    return 0;
}
