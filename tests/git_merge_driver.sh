#!/usr/bin/env bash
# A real git repository with two branches that each add and change objects
# on one map: without the merge driver git stops on the count line (had
# both added as many objects, it would take the one count line both wrote,
# short by that many, without a word); with it
# the merge is clean and the file is exactly the expected one; changes of
# one line two ways leave the path unmerged with our object kept.
# Usage: git_merge_driver.sh path/to/adder-cli
set -euo pipefail
cli=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

entry() {  # name, position, model
    printf 'Object %s\r\n{\r\n  Position:  %s\r\n  Quaternion: -1.000 0.000 0.000 0.000\r\n  Custom:\r\n  {\r\n    model=%s\r\n  }\r\n}' "$1" "$2" "$3"
}
scene() {  # count, then entries
    local count=$1; shift
    printf 'SceneName t\r\nDummeyObjects %s' "$count"
    for e in "$@"; do printf '\r\n%s' "$e"; done
    printf '\r\n'
}

cd "$work"
git init -q repo
cd repo
git config user.email test@example.com
git config user.name test
git config commit.gpgsign false
mkdir sn01
scene 2 "$(entry a '1 0 1' lamp.mdl)" "$(entry b '2 0 2' lamp.mdl)" > sn01/sn01.des
git add . && git commit -qm base
git branch theirs
git checkout -qb ours
scene 3 "$(entry a '5 0 1' lamp.mdl)" "$(entry b '2 0 2' lamp.mdl)" "$(entry c '3 0 3' rock.mdl)" > sn01/sn01.des
git commit -qam "ours: a moved, c added"
git checkout -q theirs
scene 4 "$(entry a '1 0 1' lamp.mdl)" "$(entry b '2 0 2' tree.mdl)" "$(entry d '4 0 4' lamp.mdl)" \
    "$(entry e '5 0 5' lamp.mdl)" > sn01/sn01.des
git commit -qam "theirs: b's model, d and e added"
git checkout -q ours

# Without the driver: the count line conflicts.
if git merge -q --no-edit theirs >/dev/null 2>&1; then fail "git merged without the driver"; fi
grep -A2 '^<<<<<<<' sn01/sn01.des | grep -q 'DummeyObjects' || fail "no conflict on the count line without the driver"
git merge --abort

# With it: clean, and exactly both sides' objects with the count raised by both.
echo '*.des merge=scene-objects diff=scene-objects' > .git/info/attributes
git config merge.scene-objects.name "scene objects"
git config merge.scene-objects.driver "'$cli' merge %O %A %B"
git config diff.scene-objects.command "'$cli' diff"
git merge -q --no-edit theirs || fail "the merge with the driver was not clean"
expected=$(scene 5 "$(entry a '5 0 1' lamp.mdl)" "$(entry b '2 0 2' tree.mdl)" "$(entry c '3 0 3' rock.mdl)" \
    "$(entry d '4 0 4' lamp.mdl)" "$(entry e '5 0 5' lamp.mdl)" | od -c)
[ "$(od -c < sn01/sn01.des)" = "$expected" ] || { cat -A sn01/sn01.des >&2; fail "the merged file is not the expected one"; }
# git diff through the diff driver names objects, not bytes.
git diff HEAD~1 HEAD -- sn01/sn01.des > diff.txt
grep -q ' d' diff.txt && grep -q "$(printf '\xe6\xb7\xbb\xe5\x8a\xa0')" diff.txt || { cat diff.txt >&2; fail "git diff did not show the added object"; }

# One line changed two ways: unmerged, ours kept, exit 1 from the driver.
git checkout -qb left
scene 5 "$(entry a '7 0 1' lamp.mdl)" "$(entry b '2 0 2' tree.mdl)" "$(entry c '3 0 3' rock.mdl)" \
    "$(entry d '4 0 4' lamp.mdl)" "$(entry e '5 0 5' lamp.mdl)" > sn01/sn01.des
git commit -qam "left: a to 7"
git checkout -qb right HEAD~1
scene 5 "$(entry a '9 0 1' lamp.mdl)" "$(entry b '2 0 2' tree.mdl)" "$(entry c '3 0 3' rock.mdl)" \
    "$(entry d '4 0 4' lamp.mdl)" "$(entry e '5 0 5' lamp.mdl)" > sn01/sn01.des
git commit -qam "right: a to 9"
git checkout -q left
if git merge -q --no-edit right > merge.txt 2>&1; then fail "a conflict was merged"; fi
[ "$(git diff --name-only --diff-filter=U)" = "sn01/sn01.des" ] || fail "the map is not left unmerged"
grep -q 'Position:  7 0 1' sn01/sn01.des || fail "our object was not kept"
grep -q '<<<<<<<' sn01/sn01.des && fail "conflict markers in a scene file"
grep -q 'Position:  9 0 1' merge.txt || { cat merge.txt >&2; fail "the conflict was not reported with their value"; }
echo "git merge driver: ok"
