// File dates and times as DOS packs them, in local time: the conversions both ways, and the
// last-write date and time of an open file.
#include "platform/kernel/private/file_services.h"

#include <cerrno>

using namespace dos_detail;

void DosDateTimeFromTime(std::time_t t, WORD* date, WORD* time)
{
    std::tm tm{};
    if (!::localtime_r(&t, &tm) || tm.tm_year < 80) {
        *date = WORD((1 << 5) | 1);
        *time = 0;
        return;
    }
    if (tm.tm_year > 207) {
        *date = WORD((127 << 9) | (12 << 5) | 31);
        *time = WORD((23 << 11) | (59 << 5) | 29);
        return;
    }
    *date = WORD(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    *time = WORD((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

std::time_t TimeFromDosDateTime(WORD date, WORD time)
{
    int day = date & 31, month = (date >> 5) & 15, year = 1980 + (date >> 9);
    int seconds = (time & 31) * 2, minutes = (time >> 5) & 63, hours = time >> 11;
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1] || hours > 23 || minutes > 59 || seconds > 59)
        return -1;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month == 2 && day == 29 && !leap)
        return -1;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hours;
    tm.tm_min = minutes;
    tm.tm_sec = seconds;
    // Not mktime: it reads the zone file again at every call, and a copy sets the date of
    // every file it makes. localtime_r reads it once. The offset a day before and a day after
    // agree except near a change of the zone's offset; there the one after is taken when it
    // maps back to this local time and the one before does not, else the one before (the
    // earlier of a doubled hour; a skipped hour moves forward), which is what mktime gives.
    const std::time_t asUtc = ::timegm(&tm);
    auto offsetAt = [](std::time_t t) {
        std::tm local{};
        return ::localtime_r(&t, &local) ? local.tm_gmtoff : 0;
    };
    const long before = offsetAt(asUtc - 86400), after = offsetAt(asUtc + 86400);
    if (before != after && offsetAt(asUtc - before) != before && offsetAt(asUtc - after) == after)
        return asUtc - after;
    return asUtc - before;
}

unsigned _dos_getftime(HFILE file, unsigned* date, unsigned* time)
{
    OpenRecord* r = Record(file);
    struct stat st;
    if (!r)
        return DOS_ERROR_INVALID_HANDLE;
    if (::fstat(r->fd, &st) != 0)
        return unsigned(DosErrorOfErrno(errno));
    WORD d, t;
    DosDateTimeFromTime(st.st_mtime, &d, &t);
    if (date)
        *date = d;
    if (time)
        *time = t;
    return 0;
}

unsigned _dos_setftime(HFILE file, unsigned date, unsigned time)
{
    OpenRecord* r = Record(file);
    if (!r)
        return DOS_ERROR_INVALID_HANDLE;
    std::time_t when = TimeFromDosDateTime(WORD(date), WORD(time));
    if (when == -1)
        return DOS_ERROR_INVALID_DATA;
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_NOW;
    times[1].tv_sec = when;
    times[1].tv_nsec = 0;
    if (::futimens(r->fd, times) != 0)
        return unsigned(DosErrorOfErrno(errno));
    return 0;
}
