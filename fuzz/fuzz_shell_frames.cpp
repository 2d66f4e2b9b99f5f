// The readers of what the program's shell and the login send back: the login's bytes until the
// ready mark, then the frames of each line, in chunks cut where the input has a 0x01 byte (as
// reads from the socket cut them).
#include "FuzzInput.h"
#include "remote/ssh/ShellFrames.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QList<QByteArray> in = fuzzinput::parts(data, size);
    const QByteArray token = "Qfeedfacecafe";
    const QByteArray received = in.join('\0');

    quillon::LoginWatch login(token);
    quillon::ShellFrames pieces(token);
    for (const QByteArray& chunk : received.split('\x01')) {
        login.add(chunk);
        login.atPrompt();
        pieces.add(chunk);
        pieces.question(1);
    }
    login.lastLine();
    // Fed in pieces or whole, the same bytes give the same marks and the same reply: a mark cut
    // across reads is held until whole, never taken for output.
    quillon::ShellFrames whole(token);
    whole.add(QByteArray(received).replace('\x01', QByteArray()));
    for (int n = 1; n <= 3; ++n) {
        if (whole.started(n) != pieces.started(n) || whole.ended(n) != pieces.ended(n))
            std::abort();
        if (whole.reply(n) != pieces.reply(n)) std::abort();
    }
    if (whole.ended(1) && whole.status() != pieces.status()) std::abort();
    return 0;
}
