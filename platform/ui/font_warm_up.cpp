#include "platform/ui/font_warm_up.h"

#if KV_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace platform {

FontWarmUp::FontWarmUp() {
#if KV_HAVE_FONTCONFIG
    // The library installs the configuration it reads atomically; a second reader at the same
    // time reads its own and drops it, so there is no race to lose.
    m_thread = std::thread([] { static_cast<void>(FcInit()); });
#endif
}

FontWarmUp::~FontWarmUp() {
    Wait();
}

void FontWarmUp::Wait() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

}  // namespace platform
