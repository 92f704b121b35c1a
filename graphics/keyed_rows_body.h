// The vector loops of keyed_rows.cpp, written once over a policy struct
// `I` that the including file defines first: the vector type V and its
// width kBytes, unaligned load and store, lane compares of 16 and 32 bits,
// the byte mask of a vector, a lane select and two bit operations; and
// Widen16To24, the plain 16-to-24 copy of a run in that instruction set.
// Included once per instruction set, each time inside a namespace of its
// own and under that set's target options. It includes nothing itself, so
// that no shared inline code gets compiled for one instruction set only.

// Keyed copy of one vector: all key pixels are skipped, none stored as they
// are, a mix of both merged with the target.
template <bool Wide> struct SKeyedStep {
    typename I::V key;
    // Two vectors: runs of key or of colour longer than both go in one test.
    void Pair(const std::uint8_t* s, std::uint8_t* t) const {
        const typename I::V v0 = I::Load(s);
        const typename I::V v1 = I::Load(s + I::kBytes);
        const typename I::V m0 = Wide ? I::Eq32(v0, key) : I::Eq16(v0, key);
        const typename I::V m1 = Wide ? I::Eq32(v1, key) : I::Eq16(v1, key);
        const unsigned b0 = I::Mask(m0), b1 = I::Mask(m1);
        if ((b0 & b1) == I::kAll) return;
        if ((b0 | b1) == 0) {
            I::Store(t, v0);
            I::Store(t + I::kBytes, v1);
            return;
        }
        if (b0 != I::kAll) I::Store(t, b0 == 0 ? v0 : I::Select(m0, I::Load(t), v0));
        if (b1 != I::kAll)
            I::Store(t + I::kBytes, b1 == 0 ? v1 : I::Select(m1, I::Load(t + I::kBytes), v1));
    }
    void operator()(const std::uint8_t* s, std::uint8_t* t) const {
        const typename I::V v = I::Load(s);
        const typename I::V m = Wide ? I::Eq32(v, key) : I::Eq16(v, key);
        const unsigned bits = I::Mask(m);
        if (bits == I::kAll) return;
        I::Store(t, bits == 0 ? v : I::Select(m, I::Load(t), v));
    }
};

// Keyed mix of one vector: target key pixels stay (a vector of only those
// is skipped), source pixels equal to the key get their lowest bit flipped.
template <bool Wide> struct SMixStep {
    typename I::V key;
    typename I::V one;
    typename I::V Nudged(const std::uint8_t* s) const {
        const typename I::V v = I::Load(s);
        // In 16-bit lanes: v ^ key is 0 only for the key, and raising it to
        // 1 flips the lowest bit; one load of v, no compare or mask.
        if (!Wide) return I::Xor(I::AtLeastOne16(I::Xor(v, key)), key);
        const typename I::V nudge = I::Eq32(v, key);
        return I::Xor(v, I::And(nudge, one));
    }
    void Pair(const std::uint8_t* s, std::uint8_t* t) const {
        const typename I::V old0 = I::Load(t);
        const typename I::V old1 = I::Load(t + I::kBytes);
        const typename I::V k0 = Wide ? I::Eq32(old0, key) : I::Eq16(old0, key);
        const typename I::V k1 = Wide ? I::Eq32(old1, key) : I::Eq16(old1, key);
        // Only a pair of key pixels is skipped: a branch for pairs without
        // any costs more than the select it would save.
        if ((I::Mask(k0) & I::Mask(k1)) == I::kAll) return;
        const typename I::V v0 = Nudged(s), v1 = Nudged(s + I::kBytes);
        I::Store(t, I::Select(k0, old0, v0));
        I::Store(t + I::kBytes, I::Select(k1, old1, v1));
    }
    void operator()(const std::uint8_t* s, std::uint8_t* t) const {
        const typename I::V old = I::Load(t);
        const typename I::V keep = Wide ? I::Eq32(old, key) : I::Eq16(old, key);
        const unsigned bits = I::Mask(keep);
        if (bits == I::kAll) return;
        const typename I::V v = Nudged(s);
        I::Store(t, bits == 0 ? v : I::Select(keep, old, v));
    }
};

// A step over the whole vectors of a row of `bytes` bytes, two a round, the
// last one ending at the row's end (it may overlap the one before: both
// operations give the same pixel when run twice). False, with nothing
// done, for a row shorter than one vector or rows that partly overlap.
template <class Step>
bool RunRow(const std::uint8_t* s, std::uint8_t* t, std::size_t bytes, const Step& step) {
    if (bytes < std::size_t(I::kBytes) || !VectorSafe(s, t, bytes)) return false;
    std::size_t i = 0;
    for (; i + 2 * I::kBytes <= bytes; i += 2 * I::kBytes) step.Pair(s + i, t + i);
    if (i + I::kBytes <= bytes) {
        step(s + i, t + i);
        i += I::kBytes;
    }
    if (i < bytes) step(s + bytes - I::kBytes, t + bytes - I::kBytes);
    return true;
}

bool Keyed16(const std::uint8_t* s, std::uint8_t* t, std::int32_t n, std::uint16_t key) {
    return RunRow(s, t, std::size_t(n) * 2, SKeyedStep<false>{I::Splat16(key)});
}
bool Keyed32(const std::uint8_t* s, std::uint8_t* t, std::int32_t n, std::uint32_t key) {
    return RunRow(s, t, std::size_t(n) * 4, SKeyedStep<true>{I::Splat32(key)});
}
bool Mix16(const std::uint8_t* s, std::uint8_t* t, std::int32_t n, std::uint16_t key) {
    return RunRow(s, t, std::size_t(n) * 2, SMixStep<false>{I::Splat16(key), I::Splat16(1)});
}
bool Mix32(const std::uint8_t* s, std::uint8_t* t, std::int32_t n, std::uint32_t key) {
    return RunRow(s, t, std::size_t(n) * 4, SMixStep<true>{I::Splat32(key), I::Splat32(1)});
}

// Where the run of pixels from i that are (`keyed`) or are not the 16-bit
// key ends, a whole vector at a time; the part of the row shorter than a
// vector is left to the caller.
std::int32_t RunEnd16(const std::uint8_t* s, std::int32_t i, std::int32_t n, I::V key,
                      bool keyed) {
    constexpr std::int32_t kLanes = I::kBytes / 2;
    for (; i + kLanes <= n; i += kLanes) {
        unsigned bits = I::Mask(I::Eq16(I::Load(s + 2 * std::ptrdiff_t(i)), key));
        if (keyed) bits ^= I::kAll;
        if (bits) return i + static_cast<std::int32_t>(__builtin_ctz(bits)) / 2;
    }
    return i;
}

// Keyed copy from 16 bits to 24: the runs of the key are skipped a vector
// at a time, and each run between them is widened in one call.
void Keyed16To24(const std::uint8_t* s, std::uint8_t* t, std::int32_t n, std::uint16_t key) {
    const I::V k = I::Splat16(key);
    const auto at = [s](std::int32_t i) {
        return static_cast<std::uint16_t>(s[2 * std::ptrdiff_t(i)] |
                                          (s[2 * std::ptrdiff_t(i) + 1] << 8));
    };
    std::int32_t i = 0;
    while (i < n) {
        i = RunEnd16(s, i, n, k, true);
        while (i < n && at(i) == key) ++i;
        if (i == n) return;
        std::int32_t j = RunEnd16(s, i, n, k, false);
        while (j < n && at(j) != key) ++j;
        Widen16To24(s + 2 * std::ptrdiff_t(i), t + 3 * std::ptrdiff_t(i), j - i);
        i = j;
    }
}
