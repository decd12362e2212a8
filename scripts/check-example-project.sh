#!/usr/bin/env bash
# Makes the example project with MAKER into a scratch folder and reads it
# back with the project reader of READER (the end-to-end tool): four panels
# of their own lengths, the tone on the first track and a model on the
# first panel's stage, every file they name inside the project's folder.
#
#   scripts/check-example-project.sh MAKER READER
set -euo pipefail
maker=$1
reader=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$maker" "$scratch" >/dev/null 2>&1
project="$scratch/Example Project/Example Project.qmz"
[[ -f "$project" ]] || { echo "no project file was made" >&2; exit 1; }
timing=$("$reader" project-timing "$project" 2>/dev/null | grep -E '^(fps|panel|clip)=')
want=$'fps=24\npanel=Wind Up\t24\npanel=Throw\t12\npanel=Flight\t18\npanel=Landing\t24\nclip=0\tTone\t500000\t2500000\t0\t1\tTone.wav'
if [[ "$timing" != "$want" ]]; then
  echo "the example reads back as:" >&2
  echo "$timing" >&2
  exit 1
fi
libraries=$("$reader" project-libraries "$project" 2>/dev/null | grep -E '^(model|clip)=')
want=$'model=Wind Up\tlocal\tBox.obj\nclip=local\tTone.wav'
if [[ "$libraries" != "$want" ]]; then
  echo "the example's references read back as:" >&2
  echo "$libraries" >&2
  exit 1
fi
for f in Assets/Tone.wav Assets/Box.obj "Panels/Wind Up.qmn" Panels/Throw.qmn Panels/Flight.qmn Panels/Landing.qmn; do
  [[ -s "$scratch/Example Project/$f" ]] || { echo "the example lacks $f" >&2; exit 1; }
done
