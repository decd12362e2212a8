x𝑥self 𝑥1 _𝑥
