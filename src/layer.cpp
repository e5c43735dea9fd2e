// Compiled into every layer library so that a layer whose folder is still empty links.
namespace tcepi_layer_anchor {
int anchor() { return 0; }
}
