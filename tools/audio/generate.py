#!/usr/bin/env python3
"""Writes the game's 26 sounds to assets/Audio/<name>.wav (16-bit mono PCM, 22050 Hz).

Every sound is synthesised from a short score so the set stays consistent and is rebuilt byte for byte
the same way on every machine (standard library only). Names are the sound catalogue's names exactly.

    python3 tools/audio/generate.py            # rewrite assets/Audio
    python3 tools/audio/generate.py --check    # fail when a file is missing or differs from the score
"""
import argparse
import shutil
import subprocess
import io
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "Audio")

# Equal-tempered pitch of a note name such as "C5", "F#4", "Bb3".
_SEMITONES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def pitch(note):
    name, rest = note[0], note[1:]
    shift = 0
    if rest and rest[0] in "#b":
        shift = 1 if rest[0] == "#" else -1
        rest = rest[1:]
    midi = 12 * (int(rest) + 1) + _SEMITONES[name] + shift
    return 440.0 * 2 ** ((midi - 69) / 12)


class Track:
    """A mono mix buffer; voices are added at a start time and summed."""

    def __init__(self, seconds):
        self.samples = [0.0] * int(seconds * RATE)

    def add(self, start, values):
        i0 = int(start * RATE)
        for i, v in enumerate(values):
            j = i0 + i
            if j >= len(self.samples):
                break
            self.samples[j] += v

    def pcm(self, level):
        """16-bit samples whose loudest one reaches `level` of full scale."""
        peak = max(1e-9, max(abs(s) for s in self.samples))
        scale = level / peak
        # A few milliseconds of fade at both ends keeps loops and cuts free of clicks.
        fade = int(0.004 * RATE)
        out = bytearray()
        n = len(self.samples)
        for i, s in enumerate(self.samples):
            edge = min(1.0, i / fade if fade else 1.0, (n - 1 - i) / fade if fade else 1.0)
            v = int(max(-1.0, min(1.0, s * scale * edge)) * 32767)
            out += struct.pack("<h", v)
        return bytes(out)


def envelope(i, n, attack, release):
    t = i / RATE
    total = n / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (total - t) / release) if release > 0 else 1.0
    return max(0.0, min(a, r))


def tone(freq, seconds, volume=0.5, attack=0.005, decay=6.0, harmonics=(1.0, 0.3, 0.1), glide=1.0):
    """A bell-like tone: a few harmonics under an exponential decay; glide bends the pitch linearly."""
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq * (1.0 + (glide - 1.0) * (i / max(1, n - 1)))
        phase += 2 * math.pi * f / RATE
        v = sum(h * math.sin(phase * (k + 1)) for k, h in enumerate(harmonics))
        out.append(volume * v * math.exp(-decay * t) * envelope(i, n, attack, 0.02))
    return out


def noise(seconds, volume=0.3, decay=20.0, seed=1, smooth=0.0):
    """A burst of noise (thuds, rustles, splashes); smooth low-passes it."""
    rng = random.Random(seed)
    n = int(seconds * RATE)
    out = []
    last = 0.0
    for i in range(n):
        t = i / RATE
        raw = rng.uniform(-1.0, 1.0)
        last = last * smooth + raw * (1.0 - smooth)
        out.append(volume * last * math.exp(-decay * t) * envelope(i, n, 0.002, 0.01))
    return out


def melody(track, start, notes, step, volume=0.4, decay=5.0, harmonics=(1.0, 0.35, 0.12)):
    """notes: note names or None for a rest, one per step."""
    for k, note in enumerate(notes):
        if note:
            track.add(start + k * step, tone(pitch(note), step * 2.2, volume, decay=decay, harmonics=harmonics))


def sound_bg():
    # A light, looping market tune: 8 bars of 4 beats at 120 bpm, pentatonic over a soft bass.
    beat = 0.5
    bars = 8
    track = Track(bars * 4 * beat)
    tune = ["E5", "G5", "A5", "G5", "E5", "D5", "C5", None,
            "D5", "E5", "G5", "E5", "D5", "C5", "A4", None,
            "C5", "D5", "E5", "G5", "A5", "C6", "A5", "G5",
            "E5", "D5", "C5", "D5", "E5", None, "C5", None]
    melody(track, 0.0, tune, beat, volume=0.30, decay=3.0)
    bass = ["C3", "A2", "F2", "G2", "C3", "A2", "F2", "G2"]
    for bar, note in enumerate(bass):
        for b in (0, 2):
            track.add((bar * 4 + b) * beat, tone(pitch(note), beat * 1.8, 0.28, decay=2.5, harmonics=(1.0, 0.2)))
    for k in range(bars * 4):
        track.add(k * beat + beat / 2, noise(0.05, 0.05, decay=60.0, seed=100 + k))
    return track


def sound_click():
    track = Track(0.09)
    track.add(0, tone(1800, 0.08, 0.6, decay=60.0, harmonics=(1.0, 0.2)))
    track.add(0, noise(0.02, 0.2, decay=200.0, seed=2))
    return track


def chime(notes, step, tail=0.5, volume=0.45, decay=6.0):
    track = Track(step * len(notes) + tail)
    melody(track, 0.0, notes, step, volume, decay)
    return track


def sound_coin(high):
    track = Track(0.55)
    base = 1568 if high else 1319
    track.add(0.0, tone(base, 0.25, 0.45, decay=14.0, harmonics=(1.0, 0.5, 0.2)))
    track.add(0.07, tone(base * 1.335, 0.45, 0.45, decay=9.0, harmonics=(1.0, 0.5, 0.2)))
    return track


def sound_pick():
    track = Track(0.2)
    track.add(0, tone(500, 0.18, 0.5, decay=18.0, glide=1.8))
    track.add(0, noise(0.05, 0.2, decay=60.0, seed=4, smooth=0.6))
    return track


def sound_harvest():
    track = Track(0.6)
    track.add(0, noise(0.12, 0.35, decay=25.0, seed=6, smooth=0.8))
    melody(track, 0.08, ["G5", "C6"], 0.12, 0.4, decay=8.0)
    return track


def sound_field():
    track = Track(0.5)
    track.add(0, noise(0.3, 0.25, decay=10.0, seed=7, smooth=0.9))
    track.add(0.05, tone(660, 0.4, 0.3, decay=7.0, glide=1.5))
    return track


def sound_bird():
    track = Track(0.9)
    for k in range(4):
        track.add(k * 0.2, tone(2600, 0.12, 0.35, decay=15.0, glide=1.35, harmonics=(1.0, 0.1)))
    return track


def sound_hit():
    track = Track(0.25)
    track.add(0, tone(140, 0.2, 0.7, decay=22.0, glide=0.6, harmonics=(1.0, 0.4)))
    track.add(0, noise(0.08, 0.5, decay=50.0, seed=8, smooth=0.5))
    return track


def sound_died():
    track = Track(0.9)
    for k, note in enumerate(["E4", "D4", "C4", "A3"]):
        track.add(k * 0.16, tone(pitch(note), 0.3, 0.4, decay=6.0, glide=0.97))
    return track


def sound_water():
    track = Track(0.8)
    rng = random.Random(9)
    for k in range(7):
        f = rng.uniform(700, 1300)
        track.add(k * 0.09, tone(f, 0.12, 0.25, decay=25.0, glide=1.6, harmonics=(1.0,)))
    track.add(0, noise(0.7, 0.08, decay=4.0, seed=10, smooth=0.7))
    return track


def sound_auto_call():
    track = Track(0.9)
    for k in range(3):
        track.add(k * 0.22, tone(880, 0.18, 0.4, decay=10.0, harmonics=(1.0, 0.6, 0.3, 0.15)))
    return track


def speech(text):
    """A guide line spoken by espeak-ng's Mandarin voice (22050 Hz mono, as the other sounds)."""
    spoken = subprocess.run(["espeak-ng", "-v", "cmn-latn-pinyin", "-s", "165", "-p", "60", "--stdout", text],
                            check=True, capture_output=True).stdout
    with wave.open(io.BytesIO(spoken), "rb") as w:
        if w.getframerate() != RATE or w.getnchannels() != 1 or w.getsampwidth() != 2:
            raise SystemExit("espeak-ng spoke an unexpected format")
        frames = w.readframes(w.getnframes())
    values = [v / 32768.0 for v in struct.unpack("<%dh" % (len(frames) // 2), frames)]
    track = Track(len(values) / RATE + 0.2)
    track.add(0.05, values)
    return track


# The tutorial's spoken hints: each step's own line, as its text box shows it.
GUIDE_LINES = {
    "guidePlanting": "我们先买些种子种些蔬菜吧",
    "guideRiped": "蔬菜生长成熟了，让我们来采摘吧",
    "guideHarvest": "蔬菜采摘后会放进仓库哟，还会自动摆放到地摊上呢",
    "guideCustomer2": "有顾客来啦，我们看看他想要什么吧",
    "guideUnlock": "点击这里，我们先购买一个收银台吧",
    "guidePay": "顾客购物后，会去收银台结账哦，点击气泡就可以收钱啦",
    "guideRedpacket": "顾客结账后会获得红包哦，可以提现，自动打款到你的微信",
    "guideCall": "连续点击宣传按钮可以招揽更多顾客，这样就能更快的赚钱啦",
    "guideContinueCall": "加油！继续点击！",
    "guideCustomer1": "太棒了！顾客已经来了。",
}


SOUNDS = {
    "bg": sound_bg,
    "click": sound_click,
    "field": sound_field,
    "normal": lambda: chime(["C6", "E6"], 0.1, tail=0.4),
    "pick": sound_pick,
    "auto_call": sound_auto_call,
    "harvest": sound_harvest,
    "reward1": lambda: chime(["C5", "E5", "G5", "C6"], 0.08, tail=0.5),
    "reward2": lambda: chime(["G5", "C6"], 0.09, tail=0.4),
    "drawRedpacket": lambda: chime(["A5", "F5", "A5", "C6", "F6"], 0.09, tail=0.6),
    "bird": sound_bird,
    "yuanbao": lambda: sound_coin(True),
    "hit": sound_hit,
    "died": sound_died,
    "water": sound_water,
    "drawSuccess": lambda: chime(["C5", "G5", "E5", "C6", None, "G6"], 0.1, tail=0.9, decay=4.0),
}
SOUNDS.update({name: (lambda line=line: speech(line)) for name, line in GUIDE_LINES.items()})


# The loudest sample of each kind of sound, as a share of full scale. The game plays at most four sounds
# at once (the music, an interface click and two effects, one source each), so these levels add up to
# less than full scale and the mix cannot clip however the sounds fall on each other; the rest is
# headroom for the mixer's resampling.
LEVEL_MUSIC = 0.22
LEVEL_CLICK = 0.16
LEVEL_EFFECT = 0.27


def level_of(name):
    return {"bg": LEVEL_MUSIC, "click": LEVEL_CLICK}.get(name, LEVEL_EFFECT)


def wav_bytes(track, level):
    buffer = io.BytesIO()
    with wave.open(buffer, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(track.pcm(level))
    return buffer.getvalue()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    parser.add_argument("--out", default=OUT, help="folder to write into")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    stale = []
    for name, make in SOUNDS.items():
        if name in GUIDE_LINES and args.check and not shutil.which("espeak-ng"):
            print(f"{name}: espeak-ng is not installed, not checked", file=sys.stderr)
            continue
        data = wav_bytes(make(), level_of(name))
        path = os.path.join(args.out, name + ".wav")
        if args.check:
            try:
                with open(path, "rb") as f:
                    if f.read() != data:
                        stale.append(name)
            except OSError:
                stale.append(name)
            continue
        with open(path, "wb") as f:
            f.write(data)
        print(f"{name}.wav {len(data) // 2 / RATE:.2f} s")
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
