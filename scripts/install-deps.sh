#!/usr/bin/env bash
# Installs every Debian package the build and the tests need. Quiet and quick
# when everything is already present.
set -euo pipefail

PKGS=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config clang-format clang-tidy
  # libraries
  libdeflate-dev zlib1g-dev libtbb-dev libturbojpeg0-dev
  libfreeimage-dev libfreeimageplus-dev rapidjson-dev libzip-dev libassimp-dev
  # the program: Qt 6 and OpenGL
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev libegl-dev libgl1-mesa-dri
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev libimath-dev
  libopencv-imgproc-dev libmypaint-dev
  # outside tools the tests run against our files
  python3 python3-cbor2 python3-psd-tools python3-pil python3-numpy
  imagemagick libjpeg-turbo-progs assimp-utils
  # a display for the program's tests, real input, fonts for deterministic text
  xvfb xauth xdotool mesa-utils fonts-dejavu-core fonts-liberation2
)

if [[ "${QUILL_FUZZ:-OFF}" == "ON" ]]; then
  PKGS+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${PKGS[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}"
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
