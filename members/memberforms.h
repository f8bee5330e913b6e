#pragma once

// Registers the member forms that the programs open by class name: the level list
// "TF_MebLevelSet", the band list "TF_MoneyCdsSds" and the back office's top-up
// "Tfrm_MebAddMoney". The member dialog and the front desk's top-up need their member and are
// run through RunMemberDialog and RunAddMoney.
void RegisterMemberForms();
