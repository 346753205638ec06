// Gettext PO catalogues: this build has no PO parser (libgettextpo), so reading refuses.
#include "foundation/po_file.h"

namespace qo {

po_catalogue_t read_po(std::span<const std::uint8_t>, const std::string& name) {
  po_catalogue_t out;
  out.message = name +
                ": PO catalogues cannot be read by the Windows build (it has no gettext PO parser); "
                "use the Linux build for text import and text room";
  return out;
}

}  // namespace qo
