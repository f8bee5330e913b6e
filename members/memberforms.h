#pragma once

// Registers the member forms that the programs open by form name: the level list
// "TF_MebLevelSet", the band list "TF_MoneyCdsSds", the back office's top-up
// "Tfrm_MebAddMoney", the member list "TF_MemberInfo", the points view "TF_ChangeIntegral",
// the exchange goods "TF_ExchangeGoods", the front desk's member window "TF_Member", the
// account queries "TF_MoneyJl", "TF_MemberBirthday", "TF_MemberAccount" and
// "TF_MemberMoneyCheck", the companies "TF_CompanyInfo", their credit rows
// "TF_QueryTally" and the member options "TF_MemberSet". The member dialog and the front desk's
// top-up need their member and are run through RunMemberDialog and RunAddMoney.
void RegisterMemberForms();
