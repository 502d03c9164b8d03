// Dates from the system's clock, recharge timers on the 30-day calendar, time texts and
// comma-grouped numbers.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>

#include "core/globals.h"
#include "platform/clock.h"
#include "util/util.h"

namespace {

// 5 March 2024 09:07:02 in UTC, the zone the fixture runs in.
int64_t MarchFifthMs() {
    // The structure counts years from 1900 and months from 0, so 124 is 2024 and 2 is March.
    struct tm t = {};
    t.tm_year = 124;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 9;
    t.tm_min = 7;
    t.tm_sec = 2;
    // timegm reads the fields as UTC whatever the TZ variable says, so the instant is the same on
    // every machine.
    return static_cast<int64_t>(timegm(&t)) * 1000;
}

// The month counts from 0 and the day from 1, and the year is left out. A month is 30 * 86400 =
// 2592000 seconds, which gives 5648822 in all.
constexpr long long kMarchFifth = 2 * 2592000LL + 5 * 86400 + 9 * 3600 + 7 * 60 + 2;

class DatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old zone is copied before setenv, which may make the returned pointer invalid. hadTz
        // keeps an unset variable apart from an empty one, so TearDown can restore either.
        const char* tz = getenv("TZ");
        savedTz = tz ? tz : "";
        hadTz = tz != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();
        pf::UseVirtualClock(MarchFifthMs() + 400);  // the milliseconds do not round up
        util = new CUtil();
    }
    void TearDown() override {
        delete util;
        pf::UseWallClock();
        if (hadTz) {
            setenv("TZ", savedTz.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // The C library keeps the zone it has read, so it must be told to read the variable again.
        tzset();
    }
    CUtil* util = nullptr;
    std::string savedTz;
    bool hadTz = false;
};

TEST_F(DatesTest, TheDateComesFromTheClockInLocalTime) {
    EXPECT_EQ(util->GetDate(), 0);
    EXPECT_EQ(util->year, 124);
    EXPECT_EQ(util->month, 2);
    EXPECT_EQ(util->day, 5);
    EXPECT_EQ(util->hour, 9);
    EXPECT_EQ(util->minute, 7);
    EXPECT_EQ(util->second, 2);
    EXPECT_EQ(util->weekDay, 2);   // a Tuesday
    // January's 31 days, February's 29 and four days of March lie before the fifth, which gives 64
    // when counting from 0.
    EXPECT_EQ(util->yearDay, 64);  // 2024 is a leap year

    // In this notation the sign is reversed: -9 means nine hours ahead of UTC, so 09:07 becomes
    // 18:07.
    setenv("TZ", "KST-9", 1);
    tzset();
    _TIMERDATA record;
    util->GetDate(&record);
    EXPECT_EQ(record.year, 124);
    EXPECT_EQ(record.month, 2);
    EXPECT_EQ(record.day, 5);
    EXPECT_EQ(record.hour, 18);
    EXPECT_EQ(record.minute, 7);
    EXPECT_EQ(record.second, 2);
    // Six fields in six bytes leave one byte for each and no padding between them.
    EXPECT_EQ(sizeof(_TIMERDATA), 6u);
}

TEST_F(DatesTest, MillisecondsSplitIntoHoursMinutesSeconds) {
    struct Case {
        unsigned long long ms;
        int h, m, s;
    };
    const Case cases[] = {
        {3723500, 1, 2, 3},
        {0, 0, 0, 0},
        {999, 0, 0, 0},
        {300000, 0, 5, 0},
        {86399999, 23, 59, 59},
        {ULLONG_MAX, INT_MAX, 25, 51},  // hours saturate; the rest stays exact
    };
    for (const Case& c : cases) {
        // The -1 shows that each output is written, even when its value is 0. In the first case
        // 3723500 is 3600000 + 2 * 60000 + 3000, and the last 500 are dropped.
        int h = -1, m = -1, s = -1;
        util->MakeTimeFormat(c.ms, &h, &m, &s);
        EXPECT_EQ(h, c.h) << c.ms;
        EXPECT_EQ(m, c.m) << c.ms;
        EXPECT_EQ(s, c.s) << c.ms;
    }
    int m = -1;
    // An output that is not wanted may be null, and the others are still filled.
    util->MakeTimeFormat(3723500, nullptr, &m, nullptr);
    EXPECT_EQ(m, 2);
}

TEST_F(DatesTest, TimeTextsHaveTwoDigitParts) {
    EXPECT_EQ(util->MakeTimeString(5, 30), "05:30");
    EXPECT_EQ(util->MakeTimeString(1, 2, 3), "01:02:03");
    EXPECT_EQ(util->MakeTimeString(9, 10), "09:10");
    EXPECT_EQ(util->MakeTimeString(0, 0, 0), "00:00:00");
    EXPECT_EQ(util->MakeTimeString(123, 59), "123:59");
    EXPECT_STREQ(util->MakeCurTimeString(), "03-05 09:07:02");
    // This text keeps the month as counted from 0, so March is 02, while the text above adds one.
    // It is also returned in the shared commanumbuff, so it lasts until that buffer is written
    // again.
    EXPECT_STREQ(util->MakeCurTimeString2(), "02_05_09_07_02");
    EXPECT_EQ(util->MakeCurTimeString2(), commanumbuff);
}

TEST_F(DatesTest, CommaNumbers) {
    struct Case {
        long long value;
        bool shorten;
        const char* text;
    };
    // Shortening drops three digits at a time while the number is above 10,000, without rounding:
    // 1234567 becomes 1,234K. The limit itself is not over it, so 10,000,000 stops at 10,000K
    // while 25,000,000 becomes 25M. Negative numbers are not shortened.
    const Case cases[] = {
        {0, false, "0"},
        {999, false, "999"},
        {1000, false, "1,000"},
        {1234567, false, "1,234,567"},
        {10000, true, "10,000"},
        {10001, true, "10K"},
        {1234567, true, "1,234K"},
        {10000000, true, "10,000K"},
        {25000000, true, "25M"},
        {10000000000LL, true, "10,000M"},
        {10000000001LL, true, "10B"},
        {10000000000000LL, true, "10,000B"},
        {10000000000001LL, true, "10T"},
        {LLONG_MAX, false, "9,223,372,036,854,775,807"},
        {LLONG_MAX, true, "9,223,372T"},
        {-7, false, "-7"},
        {-1234567, false, "-1,234,567"},
        {-1234567, true, "-1,234,567"},
        {-100, false, "-100"},
        {LLONG_MIN, false, "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(util->MakeCommaNumber(c.value, c.shorten), c.text)
            << c.value << (c.shorten ? " shortened" : "");
}

TEST_F(DatesTest, CommaNumbersShareOneBuffer) {
    const char* first = util->MakeCommaNumber(1000, false);
    // The second call writes over the first text, so a caller that needs two numbers must copy the
    // first.
    const char* second = util->MakeCommaNumber(25, false);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "25");
}

TEST_F(DatesTest, TheSimplifiedCalendarCountsThirtyDayMonths) {
    EXPECT_EQ(util->MakeCurDatelong(), kMarchFifth);
}

TEST_F(DatesTest, TicketsRechargeEveryPeriod) {
    struct Case {
        long long ago;  // seconds before now of the last moment
        long long period;
        int count;
        long long remainMs;
    };
    // The count is the number of whole periods passed plus one. For 25 seconds at a period of 10
    // that is 2 + 1 = 3, and the next is due at 30, which leaves 5000 ms.
    const Case cases[] = {
        {0, 600, 1, 600000},  // last equal to now: one, and a whole period to go
        {25, 10, 3, 5000},    //
        {20, 10, 3, 10000},   // on a boundary the next is a whole period away
        {9, 10, 1, 1000},     //
        {-30, 10, 0, 30000},  // a last moment in the future waits for it
        {5, 0, 0, 0},         // no period: nothing, rather than a division by zero
    };
    for (const Case& c : cases) {
        long long remain = -1;
        EXPECT_EQ(util->AccountTicket(&remain, kMarchFifth - c.ago, c.period), c.count) << c.ago;
        EXPECT_EQ(remain, c.remainMs) << c.ago;
    }
}

TEST_F(DatesTest, TimedTicketsAreCappedAtTheMaximum) {
    struct Case {
        long long ago;  // seconds
        unsigned long long periodMs;
        int current, maximum;
        int count;
        long long remainMs;
    };
    // After 90 seconds at 60 seconds each, 90 / 60 + 1 = 2 tickets are earned. With 1 in hand that
    // makes 3, and 30 seconds remain. With 4 it would make 6, so the count stops at 5.
    const Case cases[] = {
        {0, 60000, 0, 5, 1, 60000},   {90, 60000, 1, 5, 3, 30000},
        {90, 60000, 4, 5, 5, 60000},  // capped: the whole period again
        {90, 60000, 3, 5, 5, 30000},  // exactly the maximum is not over it
        {-10, 60000, 2, 5, 2, 10000},
    };
    for (const Case& c : cases) {
        int count = -1;
        long long remain = -1;
        // The units differ: the last moment is given in seconds, the period and the remaining time
        // in milliseconds.
        util->AccountTicketTimer(&count, &remain,
                                 static_cast<unsigned long long>(kMarchFifth - c.ago), c.periodMs,
                                 c.current, c.maximum);
        EXPECT_EQ(count, c.count) << c.ago << " " << c.current;
        EXPECT_EQ(remain, c.remainMs) << c.ago << " " << c.current;
    }
}

}  // namespace
