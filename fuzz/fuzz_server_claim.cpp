// The reply to a claim's read line: the claim file's first line, what the server says of it
// (checksum, size, time, the server's clock) and whether its session runs. Read by every copy
// that finds a claim in its way, from a file any login may have written.
#include "FuzzInput.h"
#include "remote/ServerClaim.h"
#include "remote/ShellLines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // As the session reads the server's bytes.
    const QString reply = quillon::decodeServerText(fuzzinput::bytes(data, size));
    const quillon::FoundClaim found = quillon::parseFoundClaim(reply);
    // What the program does with what it read: words for the user.
    (void)(found.owner.size() + found.token.size() + found.session.size() + found.work.size() +
           found.sessionStart.size() + found.judged.size() + found.content.size());
    // A claim is never younger than new, and its content is the reply's first line.
    if (found.ageSec && *found.ageSec < 0) __builtin_trap();
    if (found.content != reply.section(QLatin1Char('\n'), 0, 0)) __builtin_trap();
    return 0;
}
