#!/usr/bin/env bash
# Passes ctest's output through unchanged and, right before its summary
# ("NN% tests passed, ..."), adds one line naming every test that failed a
# run and then passed on the next (ctest --repeat until-pass:N): each is a
# fault to find, which the summary alone would hide.
exec awk '
function report(    line, n, i) {
  if (reported) return
  reported = 1
  line = ""
  for (i = 1; i <= count; i++)
    if (passed_late[order[i]]) line = line (n++ ? ", " : "") order[i]
  print "Tests that passed only on a second run: " (n ? line : "none")
  fflush()
}
# "  3/766 Test  #12: Name ......   Passed    1.20 sec" (the retry has no
# "3/766" in front); anything but Passed is a failed run.
/^ *([0-9]+\/[0-9]+ )?Test +#[0-9]+: / {
  name = $0
  sub(/^ *([0-9]+\/[0-9]+ )?Test +#[0-9]+: /, "", name)
  sub(/ .*$/, "", name)
  if ($0 ~ / Passed +[0-9.]+ sec$/) {
    if (failed[name]) passed_late[name] = 1
  } else if (!failed[name]) {
    failed[name] = 1
    order[++count] = name
  }
}
/^[0-9]+% tests passed, / { report() }
{ print; fflush() }
END { report() }
'
