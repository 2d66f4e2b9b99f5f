// The SFTP answers a server sends to a fetch of several files: the input is the server's bytes,
// whatever was asked. The reader takes them in pieces as long as the first byte says (as reads
// from the channel cut them) and whole, alike; the fetch of two files over them (request ids
// from 1, so the corpus can answer them) leaves nothing at the local path of a file that did
// not arrive, and no temporary file.
#include "FuzzInput.h"
#include "remote/ssh/ParallelFetch.h"
#include "remote/ssh/SftpPackets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <vector>

namespace {

class ReplayedChannel : public quillon::SftpChannel {
public:
    ReplayedChannel(QByteArray bytes, qsizetype piece)
        : m_bytes(std::move(bytes)), m_piece(piece) {}
    uint32_t nextId() override { return ++m_id; }
    bool send(const QByteArray&) override { return true; }
    QByteArray receive(qsizetype most) override {
        const QByteArray got = m_bytes.mid(m_at, std::min(most, m_piece));
        m_at += got.size();
        return got;
    }

private:
    QByteArray m_bytes;
    qsizetype m_piece;
    qsizetype m_at = 0;
    uint32_t m_id = 0;
};

std::vector<quillon::sftp::Answer> answersOf(const QByteArray& bytes, qsizetype piece,
                                             QString& problem) {
    quillon::sftp::AnswerReader reader;
    std::vector<quillon::sftp::Answer> out;
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        reader.add(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)));
        while (std::optional<quillon::sftp::Answer> a = reader.next()) out.push_back(*a);
    }
    problem = reader.problem();
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const qsizetype piece = 1 + data[0] % 16;
    const QByteArray server = fuzzinput::bytes(data + 1, size - 1);

    QString inPieces;
    QString whole;
    const auto a = answersOf(server, piece, inPieces);
    const auto b = answersOf(server, qMax<qsizetype>(1, server.size()), whole);
    if (a.size() != b.size() || inPieces != whole) std::abort();
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].type != b[i].type || a[i].id != b[i].id || a[i].data != b[i].data ||
            a[i].handle != b[i].handle || a[i].problem != b[i].problem || a[i].size != b[i].size)
            std::abort();

    QDir folder(fuzzinput::scratchFolder().path());
    for (const QString& f : folder.entryList(QDir::Files | QDir::Hidden)) folder.remove(f);
    const std::vector<quillon::FileToFetch> files{{"/d/a.csv", folder.filePath("a.csv")},
                                                  {"/d/b.csv", folder.filePath("b.csv")}};
    ReplayedChannel channel(server, piece);
    const quillon::ParallelFetchResult r = quillon::fetchInParallel(channel, files, 16, [] {});
    if (r.ends.size() != files.size()) std::abort();
    QStringList arrived;
    for (size_t i = 0; i < files.size(); ++i) {
        const bool there = QFile::exists(files[i].localPath);
        if ((r.ends[i].kind == quillon::FileEnd::Kind::Arrived) != there) std::abort();
        if (there) arrived << QFileInfo(files[i].localPath).fileName();
    }
    if (folder.entryList(QDir::Files | QDir::Hidden) != arrived) std::abort();
    if ((r.end == quillon::ParallelFetchResult::End::Malformed) == r.problem.isEmpty())
        std::abort();
    return 0;
}
