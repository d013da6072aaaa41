// For the programs that link the browser in instead of loading its module
// (the window tests): "WebBrouser" then opens its windows directly.
#pragma once

void register_browser();
