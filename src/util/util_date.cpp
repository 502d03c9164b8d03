// Dates, recharge timers and number text of CUtil.
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "util/util.h"

// MakeCurTimeString, MakeCurTimeString2 and MakeCommaNumber return a pointer into this buffer, so
// a later call to one of them overwrites the text and callers must copy what they want to keep.
// MakeCommaNumber writes without a bound check and needs up to 27 bytes: the 26 characters of
// LLONG_MIN and the terminator.
char commanumbuff[COMMA_NUM_BUFF_LEN];

namespace {

constexpr long long SECONDS_PER_MONTH = 2592000;  // every month taken as 30 days
constexpr long long SECONDS_PER_DAY = 86400;

// "0%d" up to 9, "%d" above, as every time text of the game writes its parts.
void TwoDigits(char* out, size_t size, int value) {
    snprintf(out, size, value <= 9 ? "0%d" : "%d", value);
}

}  // namespace

int CUtil::GetDate() {
    // The system's clock, so that headless runs replay the same dates.
    const time_t seconds = static_cast<time_t>(_TimeGetTime() / 1000);
    struct tm local;
    // On failure the members keep their earlier values, and the result is 0 either way.
    if (!localtime_r(&seconds, &local)) return 0;
    year = local.tm_year;
    month = local.tm_mon;
    day = local.tm_mday;
    hour = local.tm_hour;
    minute = local.tm_min;
    second = local.tm_sec;
    weekDay = local.tm_wday;
    yearDay = local.tm_yday;
    return 0;
}

// The members are refreshed even when out is null. Years count from 1900, so 2024 is stored as
// 124.
void CUtil::GetDate(_TIMERDATA* out) {
    GetDate();
    if (!out) return;
    out->year = static_cast<uint8_t>(year);
    out->month = static_cast<uint8_t>(month);
    out->day = static_cast<uint8_t>(day);
    out->hour = static_cast<uint8_t>(hour);
    out->minute = static_cast<uint8_t>(minute);
    out->second = static_cast<uint8_t>(second);
}

// Hours are not folded into days: 90000000 ms gives 25 hours, 0 minutes and 0 seconds.
void CUtil::MakeTimeFormat(unsigned long long ms, int* hours, int* minutes, int* seconds) {
    const unsigned long long s = ms / 1000;
    const unsigned long long h = s / 3600;
    // Counts beyond 68 years of hours saturate rather than wrap.
    if (hours) *hours = h > INT_MAX ? INT_MAX : static_cast<int>(h);
    if (minutes) *minutes = static_cast<int>((s % 3600) / 60);
    if (seconds) *seconds = static_cast<int>(s % 60);
}

// The year takes no part, so two stamps compare only within one year. Months count from 0 and days
// from 1: 1 February 00:00 gives 2592000 + 86400 = 2678400.
long long CUtil::MakeCurDatelong() {
    GetDate();
    return month * SECONDS_PER_MONTH + day * SECONDS_PER_DAY + hour * 3600LL + minute * 60LL +
           second;
}

// Both last, a MakeCurDatelong stamp, and period are in seconds, while remainMs is in
// milliseconds. The first ticket falls due at last itself, hence the + 1: 1500 s later with a
// period of 600, the count is 1500 / 600 + 1 = 3, and 600 - 300 = 300 s remain, stored as 300000.
int CUtil::AccountTicket(long long* remainMs, long long last, long long period) {
    if (period <= 0) {
        if (remainMs) *remainMs = 0;
        return 0;
    }
    const long long diff = MakeCurDatelong() - last;
    if (diff < 0) {
        if (remainMs) *remainMs = -diff * 1000;
        return 0;
    }
    if (remainMs) *remainMs = diff == 0 ? period * 1000 : (period - diff % period) * 1000;
    const long long count = diff / period + 1;
    return count > INT_MAX ? INT_MAX : static_cast<int>(count);
}

// Unlike AccountTicket, the period comes in milliseconds while last stays in seconds, and the gain
// is added to current.
void CUtil::AccountTicketTimer(int* count, long long* remainMs, unsigned long long last,
                               unsigned long long periodMs, int current, int maximum) {
    const long long period = static_cast<long long>(periodMs);
    const long long r = (MakeCurDatelong() - static_cast<long long>(last)) * 1000;
    long long gained = 0;
    long long remain = 0;
    if (r < 0) {
        remain = -r;
    } else if (period > 0) {
        gained = r / period + 1;
        remain = period - r % period;
    }
    int result;
    // Passing the maximum caps the count and shows a whole period again: current 4, gained 3 and
    // maximum 5 give 5. Landing exactly on the maximum keeps the running remainder.
    if (static_cast<long long>(current) + gained > maximum) {
        result = maximum;
        remain = period;
    } else {
        result = static_cast<int>(current + gained);
    }
    if (count) *count = result;
    if (remainMs) *remainMs = remain;
}

std::string CUtil::MakeTimeString(int a, int b) {
    char pa[16], pb[16], out[40];
    TwoDigits(pa, sizeof pa, a);
    TwoDigits(pb, sizeof pb, b);
    snprintf(out, sizeof out, "%s:%s", pa, pb);
    return out;
}

std::string CUtil::MakeTimeString(int a, int b, int c) {
    char pa[16], pb[16], pc[16], out[56];
    TwoDigits(pa, sizeof pa, a);
    TwoDigits(pb, sizeof pb, b);
    TwoDigits(pc, sizeof pc, c);
    snprintf(out, sizeof out, "%s:%s:%s", pa, pb, pc);
    return out;
}

char* CUtil::MakeCurTimeString() {
    GetDate();
    char mo[16], d[16], h[16], mi[16], s[16];
    TwoDigits(mo, sizeof mo, month + 1);
    TwoDigits(d, sizeof d, day);
    TwoDigits(h, sizeof h, hour);
    TwoDigits(mi, sizeof mi, minute);
    TwoDigits(s, sizeof s, second);
    snprintf(commanumbuff, sizeof commanumbuff, "%s-%s %s:%s:%s", mo, d, h, mi, s);
    return commanumbuff;
}

char* CUtil::MakeCurTimeString2() {
    GetDate();
    char mo[16], d[16], h[16], mi[16], s[16];
    TwoDigits(mo, sizeof mo, month);
    TwoDigits(d, sizeof d, day);
    TwoDigits(h, sizeof h, hour);
    TwoDigits(mi, sizeof mi, minute);
    TwoDigits(s, sizeof s, second);
    snprintf(commanumbuff, sizeof commanumbuff, "%s_%s_%s_%s_%s", mo, d, h, mi, s);
    return commanumbuff;
}

char* CUtil::MakeCommaNumber(long long value, bool shorten) {
    char letter = '\0';
    // The limits themselves are not shortened and the divisions truncate: 10000 stays 10,000,
    // 10001 becomes 10K and 12345678 becomes 12M. Negative values match no limit and are written
    // in full.
    if (shorten) {
        // Integer divisions, so at least two digits stay before the letter.
        if (value > 10000000000000LL) {
            value /= 1000000000000LL, letter = 'T';
        } else if (value >= 10000000001LL) {
            value /= 1000000000LL, letter = 'B';
        } else if (value > 10000000LL) {
            value /= 1000000LL, letter = 'M';
        } else if (value > 10000LL) {
            value /= 1000LL, letter = 'K';
        }
    }
    // The sign stays in front of the groups instead of being grouped as a digit.
    const unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                                   : static_cast<unsigned long long>(value);
    char digits[24];
    const int len = snprintf(digits, sizeof digits, "%llu", magnitude);
    char* out = commanumbuff;
    if (value < 0) *out++ = '-';
    for (int i = 0; i < len; ++i) {
        *out++ = digits[i];
        // A comma follows when the digits still to come form whole groups: in 1234567, the 1 has 6
        // after it.
        const int after = len - 1 - i;
        if (after > 0 && after % 3 == 0) *out++ = ',';
    }
    if (letter) *out++ = letter;
    *out = '\0';
    return commanumbuff;
}
