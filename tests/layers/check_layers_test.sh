#!/usr/bin/env bash
# check_layers.sh over a small tree: every kind of upward include is named with its line,
# and includes the layers may use pass.
set -u
check="$1"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{core/util,platform/wx,display/page,shell/lists,shell/views,shell/frame,shell/app,library}
printf '#include "core/util/b.h"\n#include "platform/paths.h"\n#include "same_folder.h"\n#include <vector>\n' > "$tree/core/util/ok.cpp"
printf '#include "shell/child_event.h"\n#include "display/page/x.h"\n#include <wx/string.h>\n#include <glib.h>\n' > "$tree/core/util/up.cpp"
printf '#include "platform/wx/wx_prompt.h"\n#include "core/util/item_list.h"\n#include <gio/gio.h>\n' > "$tree/platform/text.h"
printf '#include "platform/paths.h"\n#include "platform/wx/wx_prompt.h"\n#include <wx/image.h>\n' > "$tree/platform/wx/ok.cpp"
printf '#include "core/tiff/page_record.h"\n#include "display/bitmap_image.h"\n' > "$tree/platform/wx/up.cpp"
printf '#include "display/window_messages.h"\n#include "shell/child_event.h"\n#include "shell/lists/file_list.h"\n#include "library/lib_state.h"\n' > "$tree/display/page/view.cpp"
printf '#include "shell/frame/main_frame.h"\n' > "$tree/library/dlg.cpp"
printf '#include "display/page/view.h"\n#include "library/lib_state.h"\n#include "veltif10.h"\n' > "$tree/shell/lists/ok.cpp"
printf '#include "shell/views/view_frame.h"\n#include "shell/lists/file_list_ctrl.h"\n' > "$tree/shell/frame/ok.cpp"
printf '#include "shell/frame/main_frame.h"\n#include "shell/app/app.h"\n' > "$tree/shell/app/ok.cpp"
printf '#include "shell/views/view_frame.h"\n#include "shell/frame/main_frame.h"\n#include "shell/app/app.h"\n' > "$tree/shell/views/up.cpp"
printf '#include "shell/frame/frame_print.h"\n' > "$tree/shell/lists/up.h"

out=$(bash "$check" "$tree")
rc=$?
expected='core/util/up.cpp:1: includes "shell/child_event.h", above its layer
core/util/up.cpp:2: includes "display/page/x.h", above its layer
core/util/up.cpp:3: includes <wx/string.h>, which its layer must not see
core/util/up.cpp:4: includes <glib.h>, which its layer must not see
display/page/view.cpp:2: includes "shell/child_event.h", above its layer
display/page/view.cpp:3: includes "shell/lists/file_list.h", above its layer
display/page/view.cpp:4: includes "library/lib_state.h", above its layer
library/dlg.cpp:1: includes "shell/frame/main_frame.h", above its layer
platform/text.h:1: includes "platform/wx/wx_prompt.h", above its layer
platform/text.h:2: includes "core/util/item_list.h", above its layer
platform/text.h:3: includes <gio/gio.h>, which its layer must not see
platform/wx/up.cpp:1: includes "core/tiff/page_record.h", above its layer
platform/wx/up.cpp:2: includes "display/bitmap_image.h", above its layer
shell/lists/up.h:1: includes "shell/frame/frame_print.h", above its layer
shell/views/up.cpp:2: includes "shell/frame/main_frame.h", above its layer
shell/views/up.cpp:3: includes "shell/app/app.h", above its layer
upward includes found (cmake/FolvioLayers.cmake says what each layer may use)'
if [[ $rc -ne 1 || "$out" != "$expected" ]]; then
  echo "exit $rc, output:"; echo "$out"; echo "expected:"; echo "$expected"
  exit 1
fi
# The project itself keeps to its layers.
bash "$check" || exit 1
echo "ok"
