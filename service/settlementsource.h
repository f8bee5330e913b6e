#pragma once

// The program a settlement or a hand-over comes from, stored as ReckonBF.bZt, ReckonDT.dZt and
// HandOver.bZt: each program's hand-over counts its own and chains on its own. All (never
// stored) asks the hand-over's sums for every program.
enum class TSettlementSource { All = -1, Desk = 0, Terminal = 2, Quick = 3 };
