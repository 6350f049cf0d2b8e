local function fib(n)
  if n < 2 then
    return n
  end
  return fib(n - 1) + fib(n - 2)
end
function main()
  return fib(25)
end
if not embedded then print(main()) end
