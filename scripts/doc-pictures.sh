#!/usr/bin/env bash
# Makes the guides' pictures with the program itself: builds the window tests, runs them
# (offscreen; each saves what it draws under build/dev/tests/ui/output/), and copies the
# pictures the guides use into docs/images/. Look at every picture before committing it.
#   scripts/doc-pictures.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset dev >/dev/null
cmake --build --preset dev -j "${JOBS:-3}" --target test_ui
output=build/dev/tests/ui/output
# The pictures the guides name, as the tests save them.
pictures=(
    sample-project-start.png guide-opened.png guide-section.png guide-pseudosection.png
    pseudo-interactive.png data-table.png mainroad-gps-track.png guide-control-file.png
    guide-inversion.png section-picks.png bitmap-export.png evs-two-sections.png
    batch.png marine-top.png pelagix-extrema-and-file-out.png worked-pseudosection.png
    worked-section.png worked-ip.png worked-misfit.png worked-section-refit.png
)
# Pictures of an earlier run are removed, so that only this run's are copied.
for picture in "${pictures[@]}"; do
    rm -f "$output/$picture"
done
QT_QPA_PLATFORM=offscreen build/dev/tests/ui/test_ui --gtest_brief=1 >/dev/null ||
    echo "some window tests failed: the pictures they did not save are reported below" >&2

mkdir -p docs/images
status=0
for picture in "${pictures[@]}"; do
    if [ -f "$output/$picture" ]; then
        cp "$output/$picture" "docs/images/$picture"
    else
        echo "not saved by the tests: $picture" >&2
        status=1
    fi
done
echo "copied ${#pictures[@]} pictures to docs/images/"
exit "$status"
