#pragma once

// Hands the SMS work to the front desk: the start-up login and birthday greetings, and the
// form "短信发送".
void RegisterSmsServices();
