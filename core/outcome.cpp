/*
 * Sorts a caught error into a refusal or a failure by its dynamic type.
 */
#include "core/outcome.h"

#include "core/hallerror.h"

TOutcome OutcomeOfError(const EHallError &e, const QString &failurePrefix)
{
    if (dynamic_cast<const ERefused *>(&e))
        return TOutcome::Refused(e.Text());
    return TOutcome::Failed(failurePrefix + e.Text());
}
