#pragma once
// Link times a test shortens to see a link found lost.
#include "remote/ssh/LinkKeeper.h"

namespace remotetest {

// Link times short enough for a test to see a link found lost, for one scope: the usual ones
// come back when it ends, also when an assertion ends it early.
class ShortLinkTimes {
public:
    ShortLinkTimes(int quietMs, int lostMs) {
        quillon::setQuietLinkMs(quietMs);
        quillon::setLostLinkMs(lostMs);
    }
    ~ShortLinkTimes() {
        quillon::setQuietLinkMs(0);
        quillon::setLostLinkMs(0);
    }
    ShortLinkTimes(const ShortLinkTimes&) = delete;
    ShortLinkTimes& operator=(const ShortLinkTimes&) = delete;
};

}  // namespace remotetest
