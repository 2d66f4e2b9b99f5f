/*
 * Holds the one Globals object that G() hands out and resetGlobals replaces.
 */
#include "common/Globals.h"

#include "common/SiteContext.h"

namespace quillon {

namespace {
Globals g_globals;
}

Globals& G() {
    return g_globals;
}

void resetGlobals() {
    g_globals = Globals();
    chooseSite(-1, QString());
}

}  // namespace quillon
