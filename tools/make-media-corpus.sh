#!/usr/bin/env bash
# Writes the seed corpus of the media fuzzer (fuzz/corpus/media_open/): one tiny file of each
# format the engine reads, made from ffmpeg's generated sources. The files are committed; run this
# only to change them: bash tools/make-media-corpus.sh
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/fuzz/corpus/media_open"
mkdir -p "$out"
make() {  # make NAME ffmpeg-arguments...
  local name="$1"; shift
  ffmpeg -hide_banner -loglevel error -y "$@" -map_metadata -1 -fflags +bitexact "$out/$name"
}
tone=(-f lavfi -i "sine=frequency=440:sample_rate=8000:duration=0.1")
picture=(-f lavfi -i "testsrc=size=32x24:rate=25:duration=0.16")

make tone.wav "${tone[@]}" -c:a pcm_s16le
make tone.mp3 "${tone[@]}" -c:a libmp3lame -b:a 8k
make tone.ogg "${tone[@]}" -c:a libvorbis -q:a 0
make tone.wma "${tone[@]}" -c:a wmav2 -b:a 24k
make clip.ogv "${picture[@]}" -c:v libtheora -q:v 1
make bgr.avi -f lavfi -i "testsrc=size=16x12:rate=10:duration=0.2" -c:v rawvideo -pix_fmt bgr24
make jpeg.avi "${picture[@]}" -c:v mjpeg -q:v 20
make clip.mpg "${picture[@]}" "${tone[@]}" -c:v mpeg1video -c:a mp2 -b:a 32k -ar 16000 -f mpeg
make clip.m2v "${picture[@]}" -c:v mpeg2video
make clip.wmv "${picture[@]}" "${tone[@]}" -c:v wmv2 -c:a wmav2 -b:a 24k
make clip.webm "${picture[@]}" "${tone[@]}" -c:v libvpx -b:v 20k -c:a libvorbis -q:a 0
ls -l "$out"
