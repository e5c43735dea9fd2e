// Compiled into a room library whose folder holds no source yet, so that it links.
namespace tcepi_room_anchor {
int anchor() { return 0; }
}
