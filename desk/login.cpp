/*
 * Hands out one shared login profile, built on the first call and reused after that.
 */
#include "desk/login.h"

#include "core/globals.h"

const TLoginProfile &FrontDeskLogin()
{
    static const TLoginProfile profile{
        QStringLiteral("Frnt"),
        QStringLiteral("edtNamefrnt"),
        {{1, &gRightsFront}, {2, &gRightsMember}, {4, &gRightsReport}},
        QStringLiteral("沃岚餐饮前台营业"),
    };
    return profile;
}
