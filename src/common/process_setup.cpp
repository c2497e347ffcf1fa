// Process preparation.
#include "common/process_setup.h"

#include <QFileInfo>
#include <cstdlib>
#include <ctime>

void cacheLocalTimeZone() {
    // Without TZ, glibc checks /etc/localtime on every conversion; with it, once.
    if (std::getenv("TZ") == nullptr && QFileInfo::exists(QStringLiteral("/etc/localtime")))
        ::setenv("TZ", ":/etc/localtime", 0);
    ::tzset();
}
