// A backup's claim on the site as another backup reads it: who made it and how old it is by the
// server's clock, whatever shape the file is in, and the age as the user reads it.
#include "maintenance/BackupClaim.h"

#include <gtest/gtest.h>

#include <optional>

using namespace quillon;

namespace {

struct ReadCase {
    const char* name;
    const char* reply;  // of the read line: the claim's first line, a line end, the server's time
    const char* content;
    const char* owner;
    std::optional<qint64> age;
};

class ClaimReadings : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ClaimReadings, NameTheOwnerAndAgeOnlyWhenTheClaimSaysThem) {
    const ReadCase& c = GetParam();
    const FoundClaim found = parseFoundClaim(QString::fromLatin1(c.reply));
    EXPECT_EQ(found.content, QString::fromLatin1(c.content));
    EXPECT_EQ(found.owner, QString::fromLatin1(c.owner));
    EXPECT_EQ(found.ageSec, c.age);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ClaimReadings,
    ::testing::Values(
        ReadCase{"AsMade", "OFFICE2 20081209120000000 1000\n\n4600\n",
                 "OFFICE2 20081209120000000 1000", "OFFICE2", 3600},
        // The claim's first line had no line feed of its own.
        ReadCase{"Unended", "OFFICE2 1 1000\n4600\n", "OFFICE2 1 1000", "OFFICE2", 3600},
        // The server's clock was set back since: no younger than new.
        ReadCase{"FromTheFuture", "OFFICE2 1 5000\n\n4600\n", "OFFICE2 1 5000", "OFFICE2", 0},
        ReadCase{"Empty", "\n4600\n", "", "", std::nullopt},
        ReadCase{"NoComputerName", "../X 1 1000\n\n4600\n", "../X 1 1000", "", std::nullopt},
        ReadCase{"NoStamp", "OFFICE2 1000\n\n4600\n", "OFFICE2 1000", "", std::nullopt},
        ReadCase{"NoServerTime", "OFFICE2 1 1000\n", "OFFICE2 1 1000", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClaimAge, IsToldInItsTwoLargestUnits) {
    const std::pair<qint64, const char*> cases[] = {{0, "0 seconds"},
                                                    {1, "1 second"},
                                                    {59, "59 seconds"},
                                                    {60, "1 minute"},
                                                    {3599, "59 minutes"},
                                                    {3600, "1 hour"},
                                                    {3660, "1 hour 1 minute"},
                                                    {7320, "2 hours 2 minutes"},
                                                    {86399, "23 hours 59 minutes"},
                                                    {86400, "1 day"},
                                                    {90000, "1 day 1 hour"},
                                                    {3 * 86400 + 59, "3 days"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(claimAgeText(seconds), QString::fromLatin1(text)) << seconds;
}

}  // namespace
