// The toolkit's own texts (standard buttons, the file dialog) in Bulgarian.
#pragma once

class QCoreApplication;

// Installs the toolkit's Bulgarian translation into `app`; false when its
// file is missing, and the toolkit's texts then stay in English.
bool install_toolkit_translation(QCoreApplication& app);
