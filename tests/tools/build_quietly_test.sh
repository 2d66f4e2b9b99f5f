#!/usr/bin/env bash
# build-quietly shows the build's output when it builds something or fails, and nothing when
# every target is up to date. A scratch project of one empty file and one copied file keeps it
# cheap.
set -u
run=$(cd "$(dirname "$0")/../.." && pwd)/tools/build-quietly
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir "$dir/src"
# Qt's code generator runs on every build, as in the program's own build.
cat >"$dir/src/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(scratch CXX)
find_package(Qt6 REQUIRED COMPONENTS Core)
set(CMAKE_AUTOMOC ON)
add_library(empty STATIC empty.cpp)
target_link_libraries(empty PRIVATE Qt6::Core)
add_custom_command(OUTPUT out.txt
                   COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/in.txt out.txt
                   DEPENDS ${CMAKE_SOURCE_DIR}/in.txt)
add_custom_target(copy ALL DEPENDS out.txt)
CMAKE
echo 'int scratch() { return 0; }' >"$dir/src/empty.cpp"
echo one >"$dir/src/in.txt"

build() { "$run" "$dir/src" "$dir/build" >"$dir/out" 2>&1; }

build || fail "first build: exit $?: $(cat "$dir/out")"
grep -q "out.txt" "$dir/out" || fail "the first build says nothing of what it built: $(cat "$dir/out")"
[ "$(cat "$dir/build/out.txt")" = one ] || fail "the first build built nothing"

build || fail "second build: exit $?: $(cat "$dir/out")"
[ ! -s "$dir/out" ] || fail "a build with nothing to do printed: $(cat "$dir/out")"

sleep 1  # a newer time stamp than the output's, on file systems of whole seconds
echo two >"$dir/src/in.txt"
build || fail "rebuild: exit $?"
grep -q "out.txt" "$dir/out" || fail "a rebuild says nothing: $(cat "$dir/out")"

# A failing build shows why and fails.
sed -i 's|-E copy|-E copy_nonexistent_command|' "$dir/src/CMakeLists.txt"
echo three >"$dir/src/in.txt"
build && fail "a failing build must fail"
[ -s "$dir/out" ] || fail "a failing build printed nothing"
echo ok
