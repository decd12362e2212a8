x$ÿÿ=ÿÿ<"ope{@{@: _}
selfÛ£ x= 