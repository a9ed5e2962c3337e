// All process-wide objects live in this one file, so their order of
// construction is the order written here and their teardown the reverse: the
// handler is gone before the host's teardown disconnects the event sink, and
// no event can reach it then.
#include "app/process_objects.h"

BrowserHost g_browserHost;
PopupEventHandler g_popupEventHandler;
