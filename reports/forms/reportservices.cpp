/*
 * Hands every caller the same hooks object, built unset on first call.
 */
#include "reports/forms/reportservices.h"

TReportServices &ReportServices()
{
    static TReportServices services;
    return services;
}
