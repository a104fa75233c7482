// "preferences.zelu" and "userData.zelu" are files on disk that anyone may have edited. Read as
// the list updater reads them, neither may crash or hang it; preferences that read leave only
// finite, non-negative numbers and write back as text that reads the same; a saved login either
// reads whole or not at all. The first byte picks the reader.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "qorxScripts/managers/ZELQPreferencesFile.hpp"
#include "qorxScripts/managers/ZELQSavedLoginFile.hpp"
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        qorxScripts::valueObjects::ConstantsKorvelVO::initialise();
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    using qorxScripts::managers::ZELQPreferencesFile;
    if (data[0] % 2 == 0) {
        shared::qorxScripts::valueObjects::UpdaterPreferencesVO prefs;
        prefs.pingFrequency = qorxScripts::valueObjects::ConstantsKorvelVO::pingFrequencyCollection().front();
        try {
            if (!ZELQPreferencesFile::read(text, prefs).applied) return 0;
        } catch (const std::exception&) {
            return 0;
        }
        for (double n : {prefs.suggestedCleanOn, prefs.suggestedAutoCleanOn, prefs.autoUpdateInEvery,
                         prefs.pingConsecutiveFailureNumber}) {
            if (!std::isfinite(n) || n < 0) std::abort();
        }
        const std::string written = ZELQPreferencesFile::write(prefs);
        auto again = prefs;
        if (!ZELQPreferencesFile::read(written, again).applied) std::abort();
        if (ZELQPreferencesFile::write(again) != written) std::abort();
        return 0;
    }
    try {
        auto login = qorxScripts::managers::ZELQSavedLoginFile::read(text);
        auto again = qorxScripts::managers::ZELQSavedLoginFile::read(
            qorxScripts::managers::ZELQSavedLoginFile::write(login.user, login.password));
        if (again.user != login.user || !(again.password == login.password)) std::abort();
    } catch (const std::exception&) {
        // Not well-formed, or a password that does not decipher: nothing is taken.
    }
    return 0;
}
