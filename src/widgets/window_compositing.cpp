/*
 * Decides whether windows can show what lies behind them by combining the platform's name with, on
 * X11 only, a live check for a compositing manager. That check goes through Qt's native X11
 * interface to the xcb connection. For each screen it looks up the _NET_WM_CM_S<n> selection and
 * reports true as soon as one has an owner. syncWithDisplay uses the same connection to flush
 * requests and then wait for one reply.
 */
#include "widgets/window_compositing.h"

#include <QGuiApplication>

#if defined(TCEPI_HAVE_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace
{

#if defined(TCEPI_HAVE_XCB) && QT_CONFIG(xcb)
// Null when there is no GUI application or it does not run on X11, so every caller falls back to
// "no compositor" or to doing nothing.
xcb_connection_t *x11Connection()
{
    const auto *x11 = qGuiApp != nullptr
                          ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                          : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}
#endif

// A compositing manager owns the selection _NET_WM_CM_S<n> of the screen n it composes.
bool x11CompositorRunning()
{
#if defined(TCEPI_HAVE_XCB) && QT_CONFIG(xcb)
    xcb_connection_t *connection = x11Connection();
    if (connection == nullptr)
        return false;
    // One root per screen, numbered from 0, which is the n in the selection's name.
    const int screens = xcb_setup_roots_length(xcb_get_setup(connection));
    for (int screen = 0; screen < screens; ++screen) {
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
        // The only_if_exists flag of 1 returns XCB_NONE for a name nobody has interned; such a
        // selection can have no owner, so the screen is skipped without further asking.
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, name.size(), name.constData()), nullptr);
        if (atom == nullptr)
            continue;
        xcb_window_t owner = XCB_NONE;
        if (atom->atom != XCB_NONE) {
            xcb_get_selection_owner_reply_t *reply = xcb_get_selection_owner_reply(
                connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
            if (reply != nullptr) {
                owner = reply->owner;
                // xcb replies are malloc'd by the library, so each one is released with free after
                // its field is read.
                std::free(reply);
            }
        }
        std::free(atom);
        if (owner != XCB_NONE)
            return true;
    }
#endif
    return false;
}

} // namespace

namespace window_compositing
{

bool seeThroughWindows()
{
    const QString platform = QGuiApplication::platformName();
    // The compositor is asked about only on xcb, since the rule ignores that answer on every other
    // platform.
    return seeThroughWindows(platform, platform == QLatin1String("xcb") && x11CompositorRunning());
}

void syncWithDisplay()
{
#if defined(TCEPI_HAVE_XCB) && QT_CONFIG(xcb)
    // A request with a reply, sent after everything else: when the reply comes, the display
    // has carried out all that went before it.
    if (xcb_connection_t *connection = x11Connection()) {
        xcb_flush(connection);
        // The reply itself is discarded; only its arrival matters, and a null reply is simply
        // freed.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
#endif
}

bool seeThroughWindows(const QString &platform, bool x11CompositorRunning)
{
    if (platform == QLatin1String("xcb"))
        return x11CompositorRunning;
    // Any other name, such as offscreen or a framebuffer platform, gives false.
    return platform.startsWith(QLatin1String("wayland")) || platform == QLatin1String("windows") ||
           platform == QLatin1String("cocoa") || platform == QLatin1String("ios");
}

} // namespace window_compositing
