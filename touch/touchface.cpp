/*
 * Holds the program-wide face: Order until SetTouchFace changes it.
 */
#include "touch/touchface.h"

namespace {
TTouchFace gFace = TTouchFace::Order;
}

TTouchFace TouchFace()
{
    return gFace;
}
void SetTouchFace(TTouchFace face)
{
    gFace = face;
}
