#pragma once

// Hands the SMS work to the programs: the start-up login and birthday greetings, and the form
// "短信发送" in the shared form registry.
void RegisterSmsServices();
