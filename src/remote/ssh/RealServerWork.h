#pragma once
// The sessions' engine's one door: the real side of ServerWork (shells on RemoteShellSession,
// file transfers on FileTransferSession, the shell's lines in the debug log under the request's
// control name), and the live monitors' sessions (LiveTailSession). Nothing outside
// remote/ssh includes another of its headers (tools/check-layers).
#include "remote/ServerWork.h"
#include "remote/ssh/LiveTailSession.h"

namespace quillon {

class RealServerWork : public ServerWork {
public:
    std::unique_ptr<ServerShell> openShell(const ShellRequest& request,
                                           ServerFailure& failure) override;
    std::unique_ptr<ServerFiles> openFiles(const FilesRequest& request,
                                           ServerFailure& failure) override;
    // Connects at once, on the session's worker.
    std::unique_ptr<FilesAhead> openFilesAhead(const FilesRequest& request) override;
};

// Makes the real side the one ServerWork::instance() gives: each program's main calls it once.
void installRealServerWork();

}  // namespace quillon
