// Process-wide preparation shared by the ward programs.
#pragma once

// Makes the C library read the system time zone once instead of on every local-time conversion
// (each date-time read from the server is one). A later change of the system time zone is seen at
// the next start.
void cacheLocalTimeZone();
