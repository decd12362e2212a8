def f(self, x=0x1F):  # c
    return '''a
b''' + b'x' ? $
