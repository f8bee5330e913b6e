#pragma once

// Installs the preview window and the designer as the programs' report windows (HallDesk,
// HallOffice and HallQuick call it once at start). Both open modally over the active window.
void InstallReportWindows();
